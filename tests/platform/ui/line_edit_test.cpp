/*
 * Text reaches a focused LineEdit here by setter, typed text, editing keys and clipboard, and the
 * tests compare the text, caret, selection and callbacks that result. The fixture swaps the system
 * clipboard for a string it owns and logs each reported change in a vector. Edits by the user are
 * reported, while changes made by set_text or a shorter limit are silent. The last test works on
 * EditableText alone, with no control around it.
 */
#include "platform/ui/line_edit.hpp"

#include <vector>

#include "platform/ui/editable_text.hpp"
#include "ui_fixture.hpp"

namespace {
class LineEditing : public UiTest {
protected:
    LineEditing() {
        field = &add<LineEdit>("Name");
        field->set_rect({0, 0, 300, 32});
        field->on_text_changed = [this](const std::string& text) { changes.push_back(text); };
        // Both functions work on the fixture's own string, so a test can preset what a paste
        // delivers and read what a copy stored.
        focus->set_clipboard(
            {[this] { return clipboard; }, [this](const std::string& text) { clipboard = text; }});
        field->grab_focus();
    }
    LineEdit* field = nullptr;
    std::string clipboard;
    std::vector<std::string> changes;
};
}  // namespace

TEST_F(LineEditing, MaxLengthHoldsThroughTypingAndPasting) {
    const struct {
        const char* label;
        const char* start;
        std::size_t max;
        bool select_all;
        const char* typed;  // null: paste `pasted` instead
        const char* pasted;
        const char* expected;
    } cases[] = {
        {"typing stops at the limit", "abcd", 5, false, "xyz", nullptr, "abcdx"},
        {"paste is cut to the room left", "abc", 6, false, nullptr, "123456", "abc123"},
        {"paste over a selection reuses its room", "abcdef", 6, true, nullptr, "0123456789", "012345"},
        {"full field takes nothing", "abcdef", 6, false, "g", nullptr, "abcdef"},
        {"code points, not bytes", "ab", 4, false, "\xC3\xA9\xC3\xA9\xC3\xA9", nullptr, "ab\xC3\xA9\xC3\xA9"},
        {"line breaks are dropped", "", 20, false, nullptr, "two\nlines", "twolines"},
    };
    for (const auto& test : cases) {
        // Zero lifts the limit, so the previous row's maximum cannot cut this row's start text.
        // set_text leaves the caret at the end, which is why typing appends.
        field->set_max_length(0);
        field->set_text(test.start);
        field->set_max_length(test.max);
        if (test.select_all) key(KEY_A, false, true);
        if (test.typed) {
            type(test.typed);
        } else {
            clipboard = test.pasted;
            key(KEY_V, false, true);
        }
        EXPECT_EQ(field->text(), test.expected) << test.label;
        // The length is counted in code points: "ab" and two accented letters are 4 code points
        // but 6 bytes. A row with a maximum of 0 would not fit this check, since 0 means no limit.
        EXPECT_LE(utf8_length(field->text()), test.max) << test.label;
    }
}

TEST_F(LineEditing, SetTextAndShorterLimitKeepTheMaximum) {
    field->set_max_length(3);
    field->set_text("abcdef");
    EXPECT_EQ(field->text(), "abc");
    field->set_max_length(2);
    EXPECT_EQ(field->text(), "ab");
    // Cutting the text twice, from six characters to three and then to two, reports nothing,
    // because no user edit took place.
    EXPECT_TRUE(changes.empty());
}

TEST_F(LineEditing, ShiftSelectsAndTypingReplacesTheSelection) {
    field->set_text("pilot one");
    // The caret stands at the end after set_text, so Home comes first; five shifted steps then
    // cover "pilot".
    key(KEY_HOME);
    for (int i = 0; i < 5; ++i) key(KEY_RIGHT, true);
    EXPECT_EQ(field->selected_text(), "pilot");
    type("Runner");
    EXPECT_EQ(field->text(), "Runner one");
    key(KEY_END, false);
    key(KEY_LEFT, true);
    key(KEY_LEFT, true);
    key(KEY_LEFT, true);
    EXPECT_EQ(field->selected_text(), "one");
    key(KEY_LEFT);  // collapses to the start of the selection
    // "Runner " is 7 characters, so the selected "one" spans 7 to 10. Left without Shift drops the
    // selection and puts the caret on its start, 7, and does not move one further.
    EXPECT_EQ(field->caret(), 7u);
    EXPECT_EQ(field->selected_text(), "");
}

TEST_F(LineEditing, ClipboardCopyCutAndPaste) {
    field->set_text("VKE-1234");
    key(KEY_A, false, true);
    key(KEY_C, false, true);
    EXPECT_EQ(clipboard, "VKE-1234");
    EXPECT_EQ(field->text(), "VKE-1234");
    key(KEY_X, false, true);
    EXPECT_EQ(field->text(), "");
    key(KEY_V, false, true);
    key(KEY_V, false, true);
    EXPECT_EQ(field->text(), "VKE-1234VKE-1234");
    // Only the cut and the two pastes are reported. Setting the text, selecting and copying leave
    // no entry.
    EXPECT_EQ(changes, (std::vector<std::string>{"", "VKE-1234", "VKE-1234VKE-1234"}));
}

TEST_F(LineEditing, SecretFieldNeverPutsItsTextOnTheClipboard) {
    field->set_secret(true);
    field->set_text("hunter22");
    clipboard = "untouched";
    key(KEY_A, false, true);
    key(KEY_C, false, true);
    key(KEY_X, false, true);
    EXPECT_EQ(clipboard, "untouched");
    // Cut on a secret field does nothing at all: the text is not erased either, so it cannot be
    // lost without a copy.
    EXPECT_EQ(field->text(), "hunter22");
}

TEST_F(LineEditing, ReadOnlyFieldSelectsAndCopiesButDoesNotChange) {
    // Being read-only blocks edits made by the user, not set_text, which still fills the field on
    // the next line.
    field->set_editable(false);
    field->set_text("recovery code");
    type("x");
    key(KEY_BACKSPACE);
    key(KEY_A, false, true);
    key(KEY_V, false, true);
    key(KEY_C, false, true);
    EXPECT_EQ(field->text(), "recovery code");
    EXPECT_EQ(clipboard, "recovery code");
    EXPECT_TRUE(changes.empty());
}

TEST_F(LineEditing, EnterSubmitsAndErasingReports) {
    std::vector<std::string> submitted;
    field->on_text_submitted = [&](const std::string& text) { submitted.push_back(text); };
    field->set_text("hello");
    key(KEY_BACKSPACE);
    key(KEY_HOME);
    key(KEY_DELETE);
    key(KEY_BACKSPACE);  // at the start: nothing to erase, nothing reported
    key(KEY_ENTER);
    // "hello" loses its last letter to Backspace and its first to Delete, with one report for
    // each. Home only moves the caret and reports nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"hell", "ell"}));
    EXPECT_EQ(submitted, (std::vector<std::string>{"ell"}));
}

TEST_F(LineEditing, KeepsTypingKeysFromTheGameButNotFocusKeys) {
    const struct {
        int key;
        bool ctrl;
        bool handled;
    } cases[] = {{KEY_M, false, true},       {KEY_SPACE, false, true}, {KEY_KP_5, false, true},
                 {KEY_ESCAPE, false, false}, {KEY_F8, false, false},   {KEY_Q, true, false}};
    // A handled key goes no further, so M cannot trigger a game binding during typing. Escape, F8
    // and Ctrl+Q are passed on for others to use.
    for (const auto& test : cases) EXPECT_EQ(key(test.key, false, test.ctrl), test.handled) << test.key;
    field->release_focus();
    EXPECT_FALSE(key(KEY_M));
    EXPECT_FALSE(type("m"));
    // The field took M, Space and the keypad key earlier, yet it is still empty: key presses alone
    // insert no characters, those come as text input.
    EXPECT_EQ(field->text(), "");
}

TEST_F(LineEditing, ClickPlacesTheCaretNearestThePointer) {
    field->set_text("abcdef");
    layout();
    // Fake metrics: 8 units per character at the default size 16; the text starts at the margin.
    const double margin = field->theme_style(ThemeStyle::Normal).content_margin_left;
    // The caret goes to the nearest gap between characters. 19 units into the text is 2.4
    // characters, so gap 2 wins; 21 units is 2.6, so gap 3 does. The tipping point is 20.
    click({margin + 8 * 2 + 3, 10});
    EXPECT_EQ(field->caret(), 2u);
    click({margin + 8 * 2 + 5, 10});
    EXPECT_EQ(field->caret(), 3u);
}

TEST(EditableText, CaretAndErasingCountCodePoints) {
    EditableText text;
    text.set_text("n\xC3\xA4me");  // "näme"
    EXPECT_EQ(text.length(), 4u);
    text.move_to(2, false);
    EXPECT_TRUE(text.erase_backward());
    EXPECT_EQ(text.text(), "nme");
    // The erased letter was two bytes long and left the caret at 1. Moving by -5 stops at 0 and,
    // because it extends the selection, selects the single "n".
    text.move_by(-5, true);
    EXPECT_EQ(text.selected_text(), "n");
}
