/*
 * Checks how the focus manager moves the keyboard focus and what hangs on it: Tab order, arrow
 * keys, clicks, key delivery, text input reports, window notices and the tooltip. The tests place
 * controls at known rectangles in the fixture's form, send input through its helpers and read the
 * result from focused(), from the return value of key(), or from callbacks. Positions matter as
 * much as names here, since moving a control can change which one comes next.
 */
#include <functional>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/popup_window.hpp"
#include "platform/ui/tooltip.hpp"
#include "ui_fixture.hpp"

namespace {
class FocusChain : public UiTest {
protected:
    Button& button_at(const char* name, Rect2 rect) {
        auto& button = add<Button>(name, name);
        button.set_rect(rect);
        return button;
    }
    // Presses Tab the given number of times, with `backwards` for the other direction, and notes
    // who holds the focus after each press. A lost focus shows up as "(none)" in the list, so a
    // failure still prints the whole path.
    std::vector<std::string> tab_through(int presses, bool backwards = false) {
        std::vector<std::string> names;
        for (int i = 0; i < presses; ++i) {
            key(KEY_TAB, backwards);
            names.push_back(focused() ? focused()->name() : "(none)");
        }
        return names;
    }
};
}  // namespace

TEST_F(FocusChain, TabWrapsInReadingOrderWhateverTheTreeOrder) {
    // Added out of order; "left" sits 3 units lower than "right" but on the same row.
    button_at("bottom", {0, 100, 80, 30});
    button_at("right", {100, 0, 80, 30});
    button_at("left", {0, 3, 80, 30});
    button_at("middle", {50, 50, 80, 30});
    focus->set_focus(dynamic_cast<Control*>(form->find_child("left")));

    EXPECT_EQ(tab_through(5), (std::vector<std::string>{"right", "middle", "bottom", "left", "right"}));
    // The five presses before ended on "right", so the way back starts there: first "left", then
    // round the top to "bottom".
    EXPECT_EQ(tab_through(5, true), (std::vector<std::string>{"left", "bottom", "middle", "right", "left"}));
}

TEST_F(FocusChain, SkipsControlsThatCannotTakeKeyFocus) {
    // Each function gets the second button and the box around it, because a control also drops out
    // of the chain when only its parent is hidden.
    const std::pair<const char*, std::function<void(Button&, Control&)>> cases[] = {
        {"hidden", [](Button& b, Control&) { b.set_visible(false); }},
        {"inside a hidden box", [](Button&, Control& box) { box.set_visible(false); }},
        {"disabled", [](Button& b, Control&) { b.set_disabled(true); }},
        {"focus mode none", [](Button& b, Control&) { b.set_focus_mode(FocusMode::None); }},
        {"focus mode click", [](Button& b, Control&) { b.set_focus_mode(FocusMode::Click); }},
    };
    // Every case builds three buttons of its own and makes the middle one unreachable. The group
    // is removed at the end, or its buttons would join the chain of the next case.
    for (const auto& [label, make_unreachable] : cases) {
        auto& group = add<Control>(ControlKind::Plain, "Group");
        Button& first = group.add<Button>("first", "first");
        first.set_rect({0, 0, 80, 30});
        auto& box = group.add<Control>(ControlKind::Plain, "Box");
        box.set_rect({0, 40, 80, 30});
        Button& second = box.add<Button>("second", "second");
        second.set_rect({0, 0, 80, 30});
        group.add<Button>("third", "third").set_rect({0, 80, 80, 30});
        make_unreachable(second, box);
        first.grab_focus();
        EXPECT_EQ(tab_through(2), (std::vector<std::string>{"third", "first"})) << label;
        // Two presses forward have come back to "first", so one step back must wrap to "third",
        // again passing over the second.
        EXPECT_EQ(tab_through(1, true), (std::vector<std::string>{"third"})) << label;
        form->remove_child(group);
    }
}

TEST_F(FocusChain, ExplicitNeighbourWinsAndPassesOverAnUnreachableLink) {
    Button& first = button_at("first", {0, 0, 80, 30});
    Button& hidden = button_at("hidden", {0, 40, 80, 30});
    Button& last = button_at("last", {0, 80, 80, 30});
    // By position this button comes before "last" both for Tab and for Down, so reaching "last"
    // proves that the explicit links were used.
    button_at("between", {0, 60, 80, 10});
    hidden.set_visible(false);
    // The Next link leads to a control that can't take the focus, so the search goes on along that
    // control's own Next link: first, hidden, last.
    first.set_focus_neighbour(FocusDirection::Next, hidden.id());
    hidden.set_focus_neighbour(FocusDirection::Next, last.id());
    first.set_focus_neighbour(FocusDirection::Down, last.id());

    first.grab_focus();
    EXPECT_EQ(tab_through(1), (std::vector<std::string>{"last"}));
    first.grab_focus();
    EXPECT_TRUE(key(KEY_DOWN));
    EXPECT_EQ(focused(), &last);
}

TEST_F(FocusChain, ArrowsTakeTheNearestControlAheadAndStopAtTheEdge) {
    // a b
    // c d     (d is wide and sits a little to the left of b's column)
    Button& a = button_at("a", {0, 0, 80, 30});
    Button& b = button_at("b", {200, 0, 80, 30});
    Button& c = button_at("c", {0, 60, 80, 30});
    // d reaches from 120 to 320, so its middle is at 220 against 240 for b. Down from b and Up
    // from d still find each other, while Down from a takes c, which lies straight below it.
    Button& d = button_at("d", {120, 60, 200, 30});
    const struct {
        Button* from;
        int key;
        Button* expected;  // null: focus stays and the key is left unhandled
    } cases[] = {
        {&a, KEY_RIGHT, &b}, {&a, KEY_DOWN, &c},    {&b, KEY_DOWN, &d},       {&c, KEY_RIGHT, &d},
        {&d, KEY_UP, &b},    {&a, KEY_UP, nullptr}, {&b, KEY_RIGHT, nullptr},
    };
    // Each case sets its own starting point, so the order of the table doesn't matter. The return
    // value is checked too, since an arrow with nowhere to go must stay free for other use.
    for (const auto& test : cases) {
        test.from->grab_focus();
        const bool handled = key(test.key);
        EXPECT_EQ(focused(), test.expected ? test.expected : test.from)
            << test.from->name() << " " << test.key;
        EXPECT_EQ(handled, test.expected != nullptr) << test.from->name() << " " << test.key;
    }
}

TEST_F(FocusChain, ClickFocusesControlsThatTakeFocusAndLeavesItOtherwise) {
    Button& field = button_at("clickable", {0, 0, 80, 30});
    Button& cog = button_at("cog", {100, 0, 80, 30});
    field.set_focus_mode(FocusMode::Click);
    cog.set_focus_mode(FocusMode::None);
    int cog_presses = 0;
    cog.on_pressed = [&] { ++cog_presses; };

    click({10, 10});
    EXPECT_EQ(focused(), &field);
    // The cog takes no focus, so the click presses it and the focus stays on the field clicked
    // before.
    click({110, 10});
    EXPECT_EQ(focused(), &field);
    EXPECT_EQ(cog_presses, 1);
}

TEST_F(FocusChain, KeysGoToTheFocusedControlOnly) {
    Button& one = button_at("one", {0, 0, 80, 30});
    Button& two = button_at("two", {0, 40, 80, 30});
    int one_presses = 0, two_presses = 0;
    one.on_pressed = [&] { ++one_presses; };
    two.on_pressed = [&] { ++two_presses; };

    EXPECT_FALSE(key(KEY_ENTER));  // nothing focused: the game may have it
    // `two` is the later button, so a key handed to the first one in the tree would show up in
    // one_presses.
    two.grab_focus();
    EXPECT_TRUE(key(KEY_ENTER));
    EXPECT_EQ(one_presses, 0);
    EXPECT_EQ(two_presses, 1);
}

TEST_F(FocusChain, HidingTheFocusedControlDropsTheFocus) {
    Button& only = button_at("only", {0, 0, 80, 30});
    only.grab_focus();
    only.set_visible(false);
    EXPECT_EQ(focused(), nullptr);
    // A frame passes while the button is hidden; showing it afterwards must not bring the old
    // focus back.
    tree.step_frame(0.016, nullptr);
    only.set_visible(true);
    EXPECT_FALSE(only.has_focus());
    EXPECT_EQ(focused(), nullptr);
}

TEST_F(FocusChain, TextInputRunsWhileAnEditableFieldHasFocus) {
    Button& button = button_at("button", {0, 0, 80, 30});
    // The fields stand in a column below the button, at 40, 80 and 120. So Tab from the button
    // reaches "name" first, and the click at {10, 50} lands on it.
    const auto field_at = [&](const char* name, double y) -> LineEdit& {
        auto& field = add<LineEdit>(name);
        field.set_rect({0, y, 200, 30});
        return field;
    };
    LineEdit& name = field_at("name", 40);
    LineEdit& other = field_at("other", 80);
    LineEdit& read_only = field_at("read only", 120);
    read_only.set_editable(false);
    std::string reports;  // "+" text input started, "-" stopped
    // Every report adds a sign to one string that is never cleared, so each check shows the whole
    // history and an extra report can't go unnoticed.
    focus->on_text_focus = [&](bool on) { reports += on ? "+" : "-"; };
    const auto frame = [&] { tree.step_frame(0.016, nullptr); };

    // One story, each step building on the last.
    button.grab_focus();
    EXPECT_EQ(reports, "") << "a button takes the focus";
    key(KEY_TAB);
    EXPECT_EQ(reports, "+") << "Tab brings it to a field";
    other.grab_focus();
    // Moving from field to field must not report a stop and a new start, which would read "+-+"
    // here.
    EXPECT_EQ(reports, "+") << "another field keeps text input on";
    read_only.grab_focus();
    EXPECT_EQ(reports, "+-") << "a read-only field stops it";
    click({10, 50});
    EXPECT_EQ(reports, "+-+") << "a click on a field starts it";
    name.set_visible(false);
    // The focused field has changed without a new focus request, and the report is expected once
    // the frame has run.
    frame();
    EXPECT_EQ(reports, "+-+-") << "hiding the field stops it";
    name.set_visible(true);
    name.grab_focus();
    name.set_editable(false);
    frame();
    EXPECT_EQ(reports, "+-+-+-") << "making the focused field read-only stops it";
    other.grab_focus();
    // queue_free only asks for the removal, which the frame below carries out, so `other` is not
    // used again after it.
    other.queue_free();
    frame();
    EXPECT_EQ(reports, "+-+-+-+-") << "freeing the focused field stops it";
    // The field was made read-only two steps earlier. It has to be editable again for the focus to
    // start text input, or the last step would have nothing to stop.
    name.set_editable(true);
    name.grab_focus();
    // No frame runs after this, so the last "-" has to come from the removal itself.
    const auto gone = root->remove_child(*focus);
    EXPECT_EQ(reports, "+-+-+-+-+-") << "the manager leaving the tree stops it";
}

TEST_F(FocusChain, WindowNoticesReportAddedWindowsAndVisibility) {
    std::vector<std::string> notices;
    // The callbacks are connected before the window exists, so that its adding is reported. The
    // window goes into a holder inside the form, which shows that windows deeper in the tree are
    // noticed too.
    focus->connect_window_added([&](PopupWindow& w) { notices.push_back("added " + w.name()); });
    focus->connect_window_visibility(
        [&](PopupWindow& w, bool shown) { notices.push_back((shown ? "shown " : "hidden ") + w.name()); });
    auto& holder = add<Control>(ControlKind::Plain, "Holder");
    auto& window = holder.add<PopupWindow>(ControlKind::Popup, "Panel");
    window.show();
    // The second show() changes nothing and must give no second "shown" notice.
    window.show();
    window.hide();
    EXPECT_EQ(notices, (std::vector<std::string>{"added Panel", "shown Panel", "hidden Panel"}));
}

TEST_F(FocusChain, TooltipShowsAfterTheDelayOnTheHoveredControl) {
    Button& cog = button_at("cog", {0, 0, 40, 36});
    cog.set_tooltip("Open Settings / Esc");
    const Tooltip* tooltip = dynamic_cast<const Tooltip*>(focus->find_child("Tooltip"));
    ASSERT_NE(tooltip, nullptr);
    move_pointer({10, 10});
    // Half the delay is too short, and 0.5 + 0.6 = 1.1 delays are enough: the time spent over the
    // control adds up across frames while the pointer rests.
    tree.step_frame(Tooltip::DELAY * 0.5, nullptr);
    EXPECT_FALSE(tooltip->showing());
    tree.step_frame(Tooltip::DELAY * 0.6, nullptr);
    EXPECT_EQ(tooltip->text(), "Open Settings / Esc");
    move_pointer({300, 300});
    // No frame is stepped after the move, so leaving the control has to hide the tooltip at once.
    EXPECT_FALSE(tooltip->showing());
}
