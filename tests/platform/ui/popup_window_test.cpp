/*
 * Popups, dialogs and dropdown lists are opened over a button, and the tests follow where focus
 * and input go. An opening window takes the focus and a closing one returns it to the control that
 * had it before; the FocusManager keeps the open windows in a stack. While a modal dialog is open
 * no event gets past it. One fixture holds a button that opens a small popup, and a second builds
 * on it to walk the focus order of a dialog. Tests that need several openings loop over them, so
 * each round also shows that the window can be reopened.
 */
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/ui/box_container.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/confirmation_dialog.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/option_list.hpp"
#include "ui_fixture.hpp"

namespace {
// Records what reaches the game once the controls are done with an event.
class InputProbe : public Node {
public:
    InputProbe() : Node("Probe") {}
    int seen = 0;

protected:
    // The event is counted but not marked as handled, so send still returns false for input that
    // gets as far as the probe.
    void input(InputEvent& /*event*/) override { ++seen; }
};

class Popups : public UiTest {
protected:
    Popups() {
        opener = &add<Button>("Open", "Open");
        opener->set_rect({20, 20, 100, 30});
        window = &add<PopupWindow>(ControlKind::Popup, "Panel");
        auto& column = window->add<VBoxContainer>();
        field = &column.add<LineEdit>("Field");
        column.add<Button>("Apply", "Apply");
        // The callback finds the window through the fixture, so a test can open the popup by Enter
        // on the opener, by a click or by press().
        opener->on_pressed = [this] { window->popup_at({300, 200}); };
    }
    Button* opener = nullptr;
    PopupWindow* window = nullptr;
    LineEdit* field = nullptr;
};
}  // namespace

TEST_F(Popups, ClosedPopupGivesFocusBackToWhatHadIt) {
    std::unique_ptr<Node> removed;  // kept alive so that the last case can still be asked
    // Removal has to stay last: it takes the window out of the tree, and no later round could open
    // it. remove_child hands over ownership, and holding the node in `removed` keeps the window
    // pointer valid for the is_open check.
    const std::pair<const char*, std::function<void()>> ways_to_close[] = {
        {"Escape", [&] { key(KEY_ESCAPE); }},
        {"hide", [&] { window->hide(); }},
        {"press outside",
         [&] {
             click({5, 700});
         }},
        {"removed from the tree", [&] { removed = form->remove_child(*window); }},
    };
    for (const auto& [label, close] : ways_to_close) {
        // Focus is put on the opener in each round, so that Enter opens the popup and there is a
        // known control to return to.
        opener->grab_focus();
        key(KEY_ENTER);
        ASSERT_TRUE(window->is_open()) << label;
        EXPECT_EQ(focused(), field) << label;
        close();
        EXPECT_FALSE(window->is_open()) << label;
        EXPECT_EQ(focused(), opener) << label;
    }
}

TEST_F(Popups, TabStaysInsideTheOpenWindow) {
    layout();
    opener->grab_focus();
    key(KEY_ENTER);
    layout();
    std::vector<std::string> visited;
    for (int i = 0; i < 3; ++i) {
        key(KEY_TAB);
        visited.push_back(focused()->name());
    }
    // The popup opens on Field, so the first Tab reaches Apply and the next wraps round. The
    // opener outside never appears.
    EXPECT_EQ(visited, (std::vector<std::string>{"Apply", "Field", "Apply"}));
}

TEST_F(Popups, NestedPopupsGiveFocusBackOneAtATime) {
    auto& dialog = add<AcceptDialog>("Pick", "Choose a track");
    auto& tracks = dialog.content().add<OptionList>("Tracks");
    tracks.add_item("First");
    tracks.add_item("Second");
    opener->grab_focus();
    dialog.popup_centered();
    layout();
    ASSERT_EQ(focused(), &tracks);
    key(KEY_ENTER);
    ASSERT_TRUE(tracks.list().is_open());
    // Windows are listed from the bottom up: the dialog first, then the dropdown opened from
    // inside it.
    EXPECT_EQ(focus->open_windows(), (std::vector<PopupWindow*>{&dialog, &tracks.list()}));
    EXPECT_EQ(focused(), &tracks.list());
    // Each Escape closes just the top window. The first returns focus to the dropdown control
    // inside the dialog, the second to the opener, which had it before the dialog.
    key(KEY_ESCAPE);
    EXPECT_FALSE(tracks.list().is_open());
    EXPECT_TRUE(dialog.is_open());
    EXPECT_EQ(focused(), &tracks);
    key(KEY_ESCAPE);
    EXPECT_FALSE(dialog.is_open());
    EXPECT_EQ(focused(), opener);
}

TEST_F(Popups, ModalDialogTakesEveryInputWhileOpen) {
    auto& probe = root->add<InputProbe>();
    root->remove_child(*focus);  // keep the manager last, ahead of the probe
    // The node returned by remove_child is dropped, which destroys the old manager, so the
    // fixture's pointer must be moved to the new one before anything uses it again.
    focus = &root->add<FocusManager>();
    int opener_presses = 0;
    // This replaces the fixture's callback, so a press that leaked through would be counted and
    // would not open the popup.
    opener->on_pressed = [&] { ++opener_presses; };
    auto& dialog = add<ConfirmationDialog>("Leave?", "Your run is saved.");
    dialog.popup_centered();
    layout();

    PadButtonEvent pad_press;
    pad_press.button = PAD_A;
    pad_press.pressed = true;
    PadAxisEvent stick;
    stick.value = 0.8;
    MouseButtonEvent outside;
    outside.pressed = true;
    outside.position = {30, 30};  // on the button behind the dialog
    const std::pair<const char*, InputPayload> events[] = {
        {"key", KeyEvent{KEY_W, 0, true}},
        {"typed text", TextInputEvent{"w"}},
        {"press outside", outside},
        {"release outside", MouseButtonEvent{MOUSE_LEFT, false, {30, 30}}},
        {"motion outside", MouseMotionEvent{{30, 30}, {1, 1}}},
        {"pad button", pad_press},
        {"pad axis", stick},
        {"touch", TouchEvent{0, {30, 30}, true}},
    };
    // Every kind of event counts as handled, even those the dialog has no use for, such as the pad
    // axis. The probe therefore stays at zero.
    for (const auto& [label, payload] : events) EXPECT_TRUE(send(payload)) << label;
    EXPECT_EQ(probe.seen, 0);
    EXPECT_EQ(opener_presses, 0);
    EXPECT_TRUE(dialog.is_open());

    dialog.cancel_button().press();
    EXPECT_FALSE(send(KeyEvent{KEY_W, 0, true}));
    // The count of 1 is the key sent after closing; none of the eight events sent earlier had
    // reached the probe.
    EXPECT_EQ(probe.seen, 1);
}

TEST_F(Popups, NonModalPopupUsesUpThePressThatClosesIt) {
    int opener_presses = 0;
    opener->on_pressed = [&] {
        ++opener_presses;
        window->popup_at({300, 200});
    };
    opener->press();
    ASSERT_EQ(opener_presses, 1);
    // The point lies inside the opener's 100 by 30 rectangle at (20, 20). If the press went on
    // after closing the popup, the callback would run a second time and open it again.
    click({30, 30});  // on the opener, outside the popup
    EXPECT_FALSE(window->is_open());
    EXPECT_EQ(opener_presses, 1);
    EXPECT_FALSE(send(KeyEvent{KEY_W, 0, true}));  // closed: the game gets the keyboard again
}

TEST_F(Popups, DialogButtonsAndEscapeReportTheirOutcome) {
    auto& dialog = add<ConfirmationDialog>("Replace save?", "The cloud copy is newer.");
    std::vector<std::string> outcomes;
    dialog.on_confirmed = [&] { outcomes.push_back("confirmed"); };
    dialog.on_canceled = [&] { outcomes.push_back("canceled"); };
    // Cancel and Escape are expected to give the same outcome, and each action must close the
    // dialog and report exactly once.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"confirmed", [&] { dialog.ok_button().press(); }},
        {"canceled", [&] { dialog.cancel_button().press(); }},
        {"canceled", [&] { key(KEY_ESCAPE); }},
    };
    for (const auto& [expected, act] : actions) {
        outcomes.clear();
        dialog.popup_centered();
        act();
        EXPECT_EQ(outcomes, (std::vector<std::string>{expected}));
        EXPECT_FALSE(dialog.is_open()) << expected;
        // Title and text are set once at construction and must survive each closing and reopening.
        EXPECT_EQ(dialog.title(), "Replace save?");
        EXPECT_EQ(dialog.text(), "The cloud copy is newer.");
    }
}

TEST_F(Popups, DialogOpensOnItsFirstFieldAndTabsOntoItsButtons) {
    auto& dialog = add<ConfirmationDialog>("Fleet name", "Name your fleet.");
    auto& name = dialog.content().add<LineEdit>("Name");
    dialog.popup_centered();
    layout();
    EXPECT_EQ(focused(), &name);
    std::vector<Control*> visited;
    for (int i = 0; i < 3; ++i) {
        key(KEY_TAB);
        visited.push_back(focused());
    }
    // Fields in the content come before the buttons, and Tab returns to the field after Cancel.
    EXPECT_EQ(visited, (std::vector<Control*>{&dialog.ok_button(), &dialog.cancel_button(), &name}));
}

namespace {
// A dialog with a field, OK and Cancel over the opener.
class DialogRing : public Popups {
protected:
    DialogRing() {
        dialog = &add<ConfirmationDialog>("Rename", "Your fleet's new name");
        name = &dialog->content().add<LineEdit>("Name");
    }
    // Giving the opener focus first makes each opening start from the same state, whatever the
    // previous walk left focused.
    void open() {
        opener->grab_focus();
        dialog->popup_centered();
        layout();
    }
    // Tab and Shift+Tab are written KEY_TAB and -KEY_TAB.
    std::vector<std::string> walk(const std::vector<int>& keys) {
        std::vector<std::string> visited;
        for (const int physical : keys) {
            // The sign carries Shift: -KEY_TAB is sent as KEY_TAB with Shift held, and positive
            // values are sent without it.
            key(std::abs(physical), physical < 0);
            // A lost focus is recorded as "nothing", so it shows up as a mismatch in the visited
            // list and not as a null dereference.
            visited.push_back(focused() ? focused()->name() : "nothing");
        }
        return visited;
    }
    ConfirmationDialog* dialog = nullptr;
    LineEdit* name = nullptr;
};
}  // namespace

// Left and right inside the field move its caret, so they are walked from the buttons.
TEST_F(DialogRing, FocusWalksTheFieldsThenOkThenCancelAndWraps) {
    struct Walk {
        const char* label;
        std::vector<int> keys;
        std::vector<std::string> expected;
    };
    const Walk walks[] = {
        {"down", {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}, {"OK", "Cancel", "Name", "OK"}},
        {"up", {KEY_UP, KEY_UP, KEY_UP, KEY_UP}, {"Cancel", "OK", "Name", "Cancel"}},
        {"right", {KEY_DOWN, KEY_RIGHT, KEY_RIGHT}, {"OK", "Cancel", "Name"}},
        {"left", {KEY_UP, KEY_LEFT, KEY_LEFT}, {"Cancel", "OK", "Name"}},
        {"Tab", {KEY_TAB, KEY_TAB, KEY_TAB}, {"OK", "Cancel", "Name"}},
        {"Shift+Tab", {-KEY_TAB, -KEY_TAB, -KEY_TAB}, {"Cancel", "OK", "Name"}},
    };
    // Each walk records the focus after every key, so the starting field is not in the list. "up"
    // leaves Name, wraps back to Cancel, then goes through OK to Name and wraps to Cancel again.
    for (const Walk& w : walks) {
        open();
        EXPECT_EQ(focused(), name) << w.label << ": the dialog opens on its field";
        EXPECT_EQ(walk(w.keys), w.expected) << w.label;
        dialog->hide();
    }
}

// A control after Cancel in reading order still comes before the closing buttons, and a
// disabled OK leaves the ring.
TEST_F(DialogRing, ClosingButtonsComeLastAndOnlyWhileUsable) {
    // Help is added to the row after OK and Cancel already exist, yet the walk visits it before
    // both.
    dialog->button_row().add<Button>("Help", "Help");
    open();
    EXPECT_EQ(walk({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}),
              (std::vector<std::string>{"Help", "OK", "Cancel", "Name"}));
    dialog->hide();
    // OK is disabled while the dialog is closed, so the next walk covers three stops: Help, Cancel
    // and Name.
    dialog->ok_button().set_disabled(true);
    open();
    EXPECT_EQ(walk({KEY_DOWN, KEY_DOWN, KEY_DOWN}), (std::vector<std::string>{"Help", "Cancel", "Name"}));
}

TEST_F(Popups, DialogWithNothingButOkOpensOnOk) {
    auto& notice = add<AcceptDialog>("Saved", "Your fleet is saved.");
    notice.popup_centered();
    layout();
    // With no field in the content, the button is the first thing that can take focus.
    EXPECT_EQ(focused(), &notice.ok_button());
}
