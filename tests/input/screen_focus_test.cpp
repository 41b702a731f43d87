/*
 * Checks how the focus moves between on-screen targets and what going back does on several
 * screens. The first test feeds plain rectangles to the static neighbour rule. The others run on
 * the GameTest fixture, where game().state picks the screen, FocusTargets lists rectangles for it
 * and ScreenFocus answers with an index into that list, so the home tests compare the focused
 * rectangle with the one HomeHub gives for a control. Going back is tested by direct calls to
 * BackChain, and by pad events passed to Preferences::handle_input.
 */
#include "input/screen_focus.hpp"

#include <gtest/gtest.h>

#include "input/back_chain.hpp"
#include "input/focus_targets.hpp"
#include "input/input_fixtures.hpp"
#include "input/settings_panel.hpp"
#include "online/leaderboard.hpp"
#include "platform/key_codes.hpp"
#include "platform/ui/box_container.hpp"
#include "platform/ui/confirmation_dialog.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/option_list.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/hud.hpp"

using input_test::GameTest;

namespace {
constexpr Vec2 UP{0, -1};
constexpr Vec2 DOWN{0, 1};
constexpr Vec2 LEFT{-1, 0};
constexpr Vec2 RIGHT{1, 0};

// Indices run row by row, 0 and 1 on top, 2 and 3 below, so down from 0 gives 2 and up from 3
// gives 1.
const std::vector<Rect2> GRID = {{0, 0, 50, 30}, {70, 0, 50, 30}, {0, 50, 50, 30}, {70, 50, 50, 30}};
// A wide bar under two buttons, and a row of three.
const std::vector<Rect2> BAR = {{0, 0, 100, 30}, {300, 0, 100, 30}, {0, 60, 400, 30}};
const std::vector<Rect2> ROW = {{0, 0, 50, 30}, {60, 0, 50, 30}, {120, 0, 50, 30}};

// One call of the neighbour rule. Both from and expected are indices into layout, and anchor_x is
// the column to keep, or NO_ANCHOR when there is none. Where nothing lies ahead, expected equals
// from.
struct Step {
    const char* label;
    const std::vector<Rect2>* layout;
    int from;
    Vec2 direction;
    double anchor_x;
    int expected;
};

// The bar's centre, x = 200, is equally far from the button centres at 50 and 350, so the anchor
// has to decide between them. In the last row, index 4 of 4 targets wraps to 0, whose lower
// neighbour is 2; clamping to 3 would have left the focus on 3.
const Step STEPS[] = {
    {"down from the first of a grid", &GRID, 0, DOWN, ScreenFocus::NO_ANCHOR, 2},
    {"up from the last of a grid", &GRID, 3, UP, ScreenFocus::NO_ANCHOR, 1},
    {"left at the left edge stays", &GRID, 0, LEFT, ScreenFocus::NO_ANCHOR, 0},
    {"right along a row", &ROW, 0, RIGHT, ScreenFocus::NO_ANCHOR, 1},
    {"right at the row's end stays (no wrap)", &ROW, 2, RIGHT, ScreenFocus::NO_ANCHOR, 2},
    {"up at the top row stays", &ROW, 1, UP, ScreenFocus::NO_ANCHOR, 1},
    {"up out of a wide bar keeps the right column", &BAR, 2, UP, 350, 1},
    {"up out of a wide bar keeps the left column", &BAR, 2, UP, 50, 0},
    {"an index past the end is reduced first", &GRID, 4, DOWN, ScreenFocus::NO_ANCHOR, 2},
};
}  // namespace

TEST(ScreenFocusSpatialRule, PicksTheNearestTargetAheadInItsLane) {
    for (const Step& step : STEPS)
        EXPECT_EQ(ScreenFocus::spatial_neighbor(*step.layout, step.from, step.direction, step.anchor_x),
                  step.expected)
            << step.label;
    // An index cannot be reduced by a count of zero, so an empty list has an answer of its own.
    EXPECT_EQ(ScreenFocus::spatial_neighbor({}, 3, DOWN), 0) << "an empty list";
}

// The wide bar is walked through without losing the column the focus came from.
TEST_F(GameTest, HomeFocusWalksTheDefaultLayout) {
    ScreenFocus& focus = prefs().focus;
    game().state = Screen::menu;
    const std::vector<Rect2> home = FocusTargets::targets(prefs());
    const auto at = [&](HomeHub::Id id) { return HomeHub::rect(id); };
    const auto focused = [&] { return home[static_cast<std::size_t>(focus.focused(home.size()))]; };
    EXPECT_EQ(focused(), at(HomeHub::Id::play_card));
    const std::pair<Vec2, HomeHub::Id> walk[] = {
        {DOWN, HomeHub::Id::coop},    {RIGHT, HomeHub::Id::gates}, {UP, HomeHub::Id::six_sectors},
        {UP, HomeHub::Id::nightmare}, {LEFT, HomeHub::Id::normal},
    };
    // Each step starts where the one before it ended, so the order of the walk matters and an
    // early failure carries into the later steps.
    for (const auto& [direction, expected] : walk) {
        focus.navigate(prefs(), direction);
        EXPECT_EQ(focused(), at(expected)) << static_cast<int>(expected);
    }
}

// The first step of the chain that applies acts, in order.
TEST_F(GameTest, EscapeUnwindsTheBackChainInOrder) {
    struct Case {
        const char* label;
        Screen state;
        bool panel_open;
        Screen state_after;
        bool panel_after;
    };
    const Case cases[] = {
        {"the open panel closes first", Screen::menu, true, Screen::menu, false},
        {"the hangar goes home", Screen::hangar, false, Screen::menu, false},
        {"the star map goes home", Screen::star_map, false, Screen::menu, false},
        {"the gates go home", Screen::gates, false, Screen::menu, false},
        {"home opens the panel", Screen::menu, false, Screen::menu, true},
    };
    for (const Case& c : cases) {
        game().state = c.state;
        // toggle() flips the panel, so it is called only when the panel is not yet as the case
        // wants it.
        if (prefs().active() != c.panel_open) prefs().toggle();
        EXPECT_TRUE(BackChain::options_or_back(prefs())) << c.label;
        EXPECT_EQ(game().state, c.state_after) << c.label;
        EXPECT_EQ(prefs().active(), c.panel_after) << c.label;
        // The last case leaves the panel open. Closing it here keeps it from being the step that
        // answers the results screen's call below.
        if (prefs().active()) prefs().toggle();
    }
    game().state = Screen::dead;
    EXPECT_FALSE(BackChain::options_or_back(prefs())) << "the results handle their own Escape";
}

// The leaderboard steps back through its own pages before it goes home.
TEST_F(GameTest, EscapeStepsBackInsideTheLeaderboard) {
    game().leaderboard->open_profile();
    game().leaderboard->tab = Leaderboard::SKILLS_TAB;
    // The two calls build on each other: the first changes the tab and keeps the screen, and the
    // second leaves the screen.
    ASSERT_TRUE(BackChain::options_or_back(prefs()));
    EXPECT_EQ(game().state, Screen::leaderboard);
    EXPECT_EQ(game().leaderboard->tab, Leaderboard::PROFILE_TAB) << "skills step back to the profile";
    ASSERT_TRUE(BackChain::options_or_back(prefs()));
    EXPECT_EQ(game().state, Screen::menu) << "the own profile goes home";
}

// Leaving home through a control brings the focus back to that control.
TEST_F(GameTest, ReturningHomeFocusesTheControlThatLeftIt) {
    game().state = Screen::menu;
    ScreenFocus& focus = prefs().focus;
    std::vector<Rect2> home = FocusTargets::targets(prefs());
    focus.remember_home_pointer(home, HomeHub::rect(HomeHub::Id::star_map).center());
    game().state = Screen::star_map;
    // Moves the index off the star map control, so a correct result has to come from the
    // remembered pointer position.
    focus.nav_index = 0;
    game().state = Screen::menu;
    home = FocusTargets::targets(prefs());
    EXPECT_EQ(home[static_cast<std::size_t>(focus.focused(home.size()))],
              HomeHub::rect(HomeHub::Id::star_map));
    // The return has been used up by the focused() call above, so the flag is down, and a point
    // that misses the controls must not raise it again.
    focus.remember_home_pointer(home, {5, 700});
    EXPECT_FALSE(focus.home_return_pending) << "a point on no control changes nothing";
}

// Pad confirm opens a drop-down list, pad back closes only the list, and the focus returns to
// the control that opened it; the release of that back press is swallowed.
TEST_F(GameTest, PadBackClosesAPopupAndGivesTheFocusBack) {
    prefs().toggle();
    frames(2);
    OptionList& tracks = *prefs().menu->track_select;
    tracks.grab_focus();
    // The events are named variables because handle_input reports back through their handled flag,
    // which the release is checked for at the end.
    InputEvent confirm = input_test::pad_button(0, PAD_A);
    prefs().handle_input(confirm);
    ASSERT_TRUE(tracks.list().is_open());
    InputEvent back = input_test::pad_button(0, PAD_B);
    prefs().handle_input(back);
    EXPECT_FALSE(tracks.list().is_open());
    EXPECT_TRUE(prefs().menu->shown()) << "only the list closed";
    EXPECT_TRUE(tracks.has_focus());
    InputEvent release = input_test::pad_button(0, PAD_B, false);
    prefs().handle_input(release);
    EXPECT_TRUE(release.handled) << "the closing press's release reaches nothing below";
}

// The pad walks a dialog's ring (field, OK, Cancel, field) one frame after it opens, and back
// works as Cancel.
TEST_F(GameTest, PadWalksADialogsRingAndBackCancelsIt) {
    auto& dialog = prefs().add<ConfirmationDialog>("Rename", "Your fleet's new name");
    LineEdit& name = dialog.content().add<LineEdit>("Name");
    bool canceled = false;
    dialog.on_canceled = [&] { canceled = true; };
    dialog.popup_centered();
    frames(2);
    // The field is missing from the front because the dialog opens with it focused: the first Down
    // reaches OK, the second Cancel, and the third wraps back to the field.
    const Control* expected[] = {&dialog.ok_button(), &dialog.cancel_button(), &name};
    for (const Control* next : expected) {
        InputEvent down = input_test::pad_button(0, PAD_DPAD_DOWN);
        prefs().handle_input(down);
        EXPECT_TRUE(next->has_focus()) << next->name();
        // Each step is a full press and release, so the next Down arrives as a new press and not
        // as a held button.
        InputEvent release = input_test::pad_button(0, PAD_DPAD_DOWN, false);
        prefs().handle_input(release);
    }
    InputEvent back = input_test::pad_button(0, PAD_B);
    prefs().handle_input(back);
    EXPECT_TRUE(canceled);
    EXPECT_FALSE(dialog.is_open());
}
