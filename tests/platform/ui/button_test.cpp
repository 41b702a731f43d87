/*
 * Sends pointer and key input to a Button and a CheckButton and checks when they act, toggle or
 * stay silent. The Buttons fixture gives each test a new button whose on_pressed handler counts in
 * `presses`, and the tests compare that count, the held state and the toggle reports after each
 * input.
 */
#include "platform/ui/button.hpp"

#include "platform/ui/check_button.hpp"
#include "ui_fixture.hpp"

namespace {
class Buttons : public UiTest {
protected:
    // The button covers 100 by 40 from the origin, so {50, 20} is over it and {500, 20} is off it.
    Buttons() {
        button = &add<Button>("Settings");
        button->set_rect({0, 0, 100, 40});
        button->on_pressed = [this] { ++presses; };
    }
    Button* button = nullptr;
    int presses = 0;
};
}  // namespace

TEST_F(Buttons, ActsOnPressOrOnReleaseOverIt) {
    const struct {
        const char* label;
        ActionMode mode;
        Vec2 release_at;
        int after_press, after_release;
    } cases[] = {
        {"release over it", ActionMode::OnRelease, {50, 20}, 0, 1},
        {"release dragged off", ActionMode::OnRelease, {500, 20}, 0, 0},
        {"on press", ActionMode::OnPress, {50, 20}, 1, 1},
        {"on press, dragged off", ActionMode::OnPress, {500, 20}, 1, 1},
    };
    // One button serves all the cases, so the count starts again at 0 each time, and the release
    // at the end leaves the button not held for the next case.
    for (const auto& test : cases) {
        presses = 0;
        button->set_action_mode(test.mode);
        mouse_button({50, 20}, true);
        EXPECT_TRUE(button->held()) << test.label;
        EXPECT_EQ(presses, test.after_press) << test.label;
        mouse_button(test.release_at, false);
        EXPECT_EQ(presses, test.after_release) << test.label;
        EXPECT_FALSE(button->held()) << test.label;
    }
}

TEST_F(Buttons, DisabledButtonIgnoresPointerKeysAndPress) {
    button->set_disabled(true);
    click({50, 20});
    // A disabled button refuses a press made from code as well as one made by the pointer.
    button->press();
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(button->can_take_focus());
}

TEST_F(Buttons, ToggleFlipsOnPressButSetPressedStaysQuiet) {
    std::vector<bool> toggles;
    button->set_toggle_mode(true);
    button->on_toggled = [&](bool on) { toggles.push_back(on); };
    button->set_pressed(true);
    EXPECT_TRUE(toggles.empty());
    // The toggle is already on from the quiet set_pressed, so Space turns it off and the click
    // turns it on again: false, then true. Both also count as presses, hence 2.
    button->grab_focus();
    key(KEY_SPACE);
    click({50, 20});
    EXPECT_EQ(toggles, (std::vector<bool>{false, true}));
    EXPECT_EQ(presses, 2);
}

TEST_F(Buttons, CheckButtonIsAToggle) {
    auto& box = add<CheckButton>("Fullscreen");
    box.set_rect({0, 100, 200, 30});
    click({20, 110});
    EXPECT_TRUE(box.is_pressed());
    click({20, 110});
    EXPECT_FALSE(box.is_pressed());
}
