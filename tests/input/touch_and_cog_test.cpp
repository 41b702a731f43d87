// The touch bridge over the native touch sample, and the settings button.

#include <gtest/gtest.h>

#include <limits>

#include "input/input_fixtures.hpp"
#include "input/native_touch.hpp"
#include "input/settings_cog.hpp"
#include "input/web_touch.hpp"
#include "platform/key_codes.hpp"
#include "platform/ui/focus_manager.hpp"
#include "presentation/ui_theme.hpp"

using namespace input_test;

// With no native controls attached, the bridge must return a neutral command: no movement, no
// buttons, and the aim passed in handed back unchanged, so that the caller keeps its direction.
TEST(WebTouch, WithoutTouchControlsTouchIsOff) {
    WebTouch bridge;
    EXPECT_FALSE(bridge.enabled());
    EXPECT_FALSE(bridge.active_input());
    const InputCommand command = bridge.command({0, -1});
    EXPECT_EQ(command.aim, Vec2(0, -1));
    EXPECT_EQ(command.move, Vec2{});
    EXPECT_FALSE(command.fire || command.dash || command.ability || command.rocket);
}

// Walks one bridge through successive samples, since it remembers which press ids it has already
// answered. A button that stays true with the same id counts as one press, so it fires in one
// command and not in the next.
TEST(WebTouch, TheSampleBecomesACommandWithEachPressTakenOnce) {
    NativeTouch controls;
    WebTouch bridge;
    bridge.native_controls = &controls;
    // A reference into the controls, so each edit below is what the next command() reads.
    TouchSample& sample = controls.sample;
    sample.move = {0, 0};
    sample.aim = {1, 0};
    sample.dash = true;
    sample.dash_id = 42;
    sample.dash_direction = {0, -1};
    sample.ability = true;
    sample.ability_id = 43;
    InputCommand command = bridge.command({0, 1});
    EXPECT_TRUE(command.dash);
    EXPECT_TRUE(command.ability);
    EXPECT_EQ(command.move, Vec2(0, -1)) << "an idle stick dashes along the dash direction";
    EXPECT_EQ(command.aim, Vec2(1, 0));
    // The sample is unchanged, so ids 42 and 43 are spent. The move falls back to zero as well,
    // because the dash direction replaces an idle stick only in the command that carries the dash.
    command = bridge.command({0, 1});
    EXPECT_FALSE(command.dash);
    EXPECT_FALSE(command.ability);
    EXPECT_EQ(command.move, Vec2{});

    // A diagonal of length about 1.41 must come out with length 1, and an aim of length 0.8 is
    // stretched to 1. Rocket id 1 is accepted although it is lower than the ids used before it.
    sample.move = {1, 1};
    sample.aim = {0, -0.8};
    sample.fire = true;
    sample.rocket = true;
    sample.rocket_id = 1;
    command = bridge.command({1, 0});
    EXPECT_NEAR(command.move.length(), 1.0, 1e-9);
    EXPECT_EQ(command.aim, Vec2(0, -1));
    EXPECT_TRUE(command.fire);
    EXPECT_TRUE(command.rocket);
    EXPECT_TRUE(bridge.active_input());

    // An aim of length 0.1 counts as resting, unlike the 0.8 above, so the old aim wins. The
    // infinite move would spoil any length computed from it and is replaced by zero.
    sample.move = {std::numeric_limits<double>::infinity(), 0};
    sample.aim = {0.1, 0};
    EXPECT_EQ(bridge.command({0, 1}).aim, Vec2(0, 1)) << "a resting aim keeps the old aim exactly";
    EXPECT_EQ(bridge.command({0, 1}).move, Vec2{}) << "a vector that is not finite is zero";
    // Switching the sample off is enough to turn touch off, even with the controls still attached.
    sample.enabled = false;
    EXPECT_FALSE(bridge.enabled());
    EXPECT_FALSE(bridge.active_input());
}

namespace {
using SettingsButton = GameTest;

// Finds the button by node name, layer first. Both nodes must exist under these names and the
// second must be a SettingsCog, since neither the lookups nor the cast are checked.
SettingsCog& cog(Main& g) {
    Node* layer = g.find_child("SettingsLayer");
    return *static_cast<SettingsCog*>(layer->find_child("SettingsCog"));
}

// Compares the boxes field by field and exactly. A field added to StyleBox has to be added here
// too, or a difference in it would go unnoticed.
bool same_box(const StyleBox& a, const StyleBox& b) {
    return a.bg_color == b.bg_color && a.border_color == b.border_color && a.border_width == b.border_width &&
           a.corner_radius == b.corner_radius && a.shadow_color == b.shadow_color &&
           a.shadow_size == b.shadow_size && a.shadow_offset == b.shadow_offset &&
           a.content_margin_left == b.content_margin_left && a.content_margin_top == b.content_margin_top &&
           a.content_margin_right == b.content_margin_right &&
           a.content_margin_bottom == b.content_margin_bottom && a.draw_center == b.draw_center;
}
}  // namespace

TEST_F(SettingsButton, SitsOnTheHubWithTextAndInTheCornerElsewhere) {
    SettingsCog& button = cog(game());
    button.sync();
    EXPECT_EQ(button.rect(), SettingsCog::HOME_OPTIONS_RECT);
    EXPECT_EQ(button.text(), "SETTINGS");
    EXPECT_TRUE(button.visible());
    EXPECT_EQ(button.focus_mode(), FocusMode::None);
    EXPECT_EQ(button.tooltip(), "Open Settings / Esc");
    game().state = Screen::playing;
    // The place and the text follow the screen when sync() runs, so it is called again after the
    // state changes.
    button.sync();
    EXPECT_EQ(button.rect(), Rect2(1228, 8, 40, 36));
    EXPECT_EQ(button.text(), "");
    EXPECT_TRUE(button.visible());
}

TEST_F(SettingsButton, APressTogglesTheOptions) {
    cog(game()).press();
    EXPECT_TRUE(prefs().active());
    EXPECT_FALSE(cog(game()).visible()) << "the panel holds the screen";
}

TEST_F(SettingsButton, ActsOnThePressWithoutTakingTheFocus) {
    SettingsCog& button = cog(game());
    button.sync();
    const FocusManager* focus = FocusManager::of(button);
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(button.can_take_focus());
    button.grab_focus();
    EXPECT_EQ(focus->focus_owner(), nullptr);

    const Vec2 centre = button.global_rect().center();
    // The pointer is moved onto the button first, as it would be before a real click.
    EXPECT_TRUE(send(InputEvent{MouseMotionEvent{centre, {}}}));
    EXPECT_TRUE(send(InputEvent{MouseButtonEvent{MOUSE_LEFT, true, centre}}));
    EXPECT_TRUE(prefs().active()) << "acted before the release";
    // Opening the panel focuses one of its own controls, so the check is that the owner is not
    // this button, rather than that there is none.
    EXPECT_NE(focus->focus_owner(), &button) << "a click gives it no focus either";
    EXPECT_TRUE(send(InputEvent{MouseButtonEvent{MOUSE_LEFT, false, centre}}));
    EXPECT_EQ(button.tooltip(), "Open Settings / Esc");
}

TEST_F(SettingsButton, WearsTheWidgetThemeInSmallerType) {
    const SettingsCog& button = cog(game());
    const auto widget = UiTheme::create();
    // Pairs the state asked of the button with the widget theme's state it must look like. They
    // differ only for HoverPressed, which has to match Pressed.
    const std::pair<ThemeStyle, ThemeStyle> states[] = {
        {ThemeStyle::Normal, ThemeStyle::Normal},
        {ThemeStyle::Hover, ThemeStyle::Hover},
        {ThemeStyle::Pressed, ThemeStyle::Pressed},
        {ThemeStyle::Disabled, ThemeStyle::Disabled},
        {ThemeStyle::Focus, ThemeStyle::Focus},
        {ThemeStyle::HoverPressed, ThemeStyle::Pressed},  // the widget theme leaves it to the held look
    };
    for (const auto& [drawn, expected] : states) {
        const StyleBox* want = widget->style(ControlKind::Button, expected);
        // Stops here on a missing style, because the next line dereferences it.
        ASSERT_NE(want, nullptr) << static_cast<int>(expected);
        EXPECT_TRUE(same_box(button.theme_style(drawn), *want)) << static_cast<int>(drawn);
    }
    for (const ThemeColor ink : {ThemeColor::Text, ThemeColor::TextHover, ThemeColor::TextPressed,
                                 ThemeColor::TextHoverPressed, ThemeColor::TextDisabled})
        EXPECT_EQ(button.theme_color(ink), widget->color(ControlKind::Button, ink)) << static_cast<int>(ink);
    EXPECT_EQ(button.theme_font_size(), SettingsCog::FONT_SIZE);
    // The smaller type is the button's own: its tooltip keeps the theme's size and panel.
    EXPECT_EQ(button.theme_font_size_of(ControlKind::Tooltip), UiTheme::WIDGET_FONT_SIZE);
    EXPECT_TRUE(same_box(button.theme_style_of(ControlKind::Tooltip, ThemeStyle::Panel),
                         *widget->style(ControlKind::Tooltip, ThemeStyle::Panel)));
}
