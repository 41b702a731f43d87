/*
 * Checks the gate screen's focus targets, neighbour moves, activation and button texts against the
 * GalaxyGates object owned by the game fixture, then the wedge and crop geometry of GatePortal
 * without any game. The screen tests write gates() fields such as selected and free_spins directly
 * and then call the screen, so that object is both the input and the place where results are read.
 * One numbering serves targets, activation and focus: 0 to 3 are the gate tabs, the spin buttons
 * start at 4, and 9 leaves for the menu.
 */
#include "presentation/gate_screen.hpp"

#include <gtest/gtest.h>

#include "core/game_fixture.hpp"
#include "input/preferences.hpp"
#include "platform/key_codes.hpp"
#include "presentation/gate_portal.hpp"
#include "presentation/gate_seals.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/screen_table.hpp"
#include "sectors/galaxy_gates.hpp"

namespace {

constexpr Vec2 UP{0, -1}, DOWN{0, 1}, LEFT{-1, 0}, RIGHT{1, 0};

class GateScreenTest : public GameFixture {
protected:
    GalaxyGates& gates() { return *game().gates; }
};

TEST_F(GateScreenTest, TargetsAreTheTenControlsInFocusOrder) {
    EXPECT_TRUE(GateScreen::Control::in_id_order(GateScreen::CONTROLS));
    const std::vector<Rect2> targets = game().screens->gate_screen().targets();
    ASSERT_EQ(targets.size(), 10u);
    // Tabs are 52 high and 66 apart, which leaves gaps of 14; tab 3 starts at 160 + 198 = 358. The
    // 160.0 keeps the sum floating point, as a non-constant int would be a narrowing conversion
    // inside the braces.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(targets[i], (Rect2{60, 160.0 + 66 * i, 212, 52})) << i;
    EXPECT_EQ(targets[4], (Rect2{895, 254, 150, 48}));
    EXPECT_EQ(targets[5], (Rect2{1059, 254, 150, 48}));
    EXPECT_EQ(targets[6], (Rect2{895, 313, 150, 48}));
    EXPECT_EQ(targets[7], (Rect2{1059, 313, 150, 48}));
    EXPECT_EQ(targets[8], (Rect2{330, 565, 500, 44}));
    EXPECT_EQ(targets[9], (Rect2{60, 642, 212, 42}));
}

TEST_F(GateScreenTest, FocusMovesByTheNeighbourTable) {
    struct Case {
        int from;
        Vec2 direction;
        int selected;
        int to;
    };
    // Rows read from, direction, selected tab, expected target. Going left from a spin button
    // lands on the selected tab, so 4 with tab 2 selected gives 2. A control with no neighbour
    // that way keeps the focus (5 going right), and an index outside the table comes back
    // unchanged (12).
    const Case cases[] = {
        {8, DOWN, 0, 9},  {8, LEFT, 0, 9},  {8, UP, 0, 6},    {8, RIGHT, 0, 7}, {4, LEFT, 2, 2},
        {6, LEFT, 3, 3},  {3, DOWN, 0, 8},  {0, RIGHT, 0, 4}, {2, RIGHT, 0, 6}, {9, UP, 0, 3},
        {9, RIGHT, 0, 8}, {5, RIGHT, 0, 5}, {12, UP, 0, 12},  {1, UP, 0, 0},
    };
    for (const Case& c : cases) {
        gates().selected = c.selected;
        EXPECT_EQ(GateScreen::navigation_neighbor(gates(), c.from, c.direction), c.to) << c.from;
    }
}

TEST_F(GateScreenTest, ActivationSelectsSpinsAndLeaves) {
    game().state = Screen::gates;
    game().screens->gate_screen().activate(2);
    EXPECT_EQ(gates().selected, 2);
    EXPECT_EQ(game().state, Screen::gates);

    // One free spin pays for the press on control 4, which must leave exactly one result, repeated
    // as the message.
    gates().free_spins = 1;
    game().screens->gate_screen().activate(4);
    EXPECT_EQ(gates().recent.size(), 1u);
    EXPECT_EQ(gates().message, gates().recent.front());

    // Index 10 is one past the last control and must do nothing. It is tried before 9, because 9
    // leaves the gate screen.
    game().screens->gate_screen().activate(10);
    EXPECT_EQ(game().state, Screen::gates);
    game().screens->gate_screen().activate(9);
    EXPECT_EQ(game().state, Screen::menu);
}

// A spin batch that selects another gate takes a focus resting on the tabs along; a focus
// elsewhere stays where the player left it.
TEST_F(GateScreenTest, ABatchThatSelectsAnotherGateMovesAFocusOnTheTabs) {
    Main& g = game();
    g.state = Screen::gates;
    constexpr int SPIN_100 = 7;
    bool moved = false;
    // The test does not fix what a batch yields, so it tries up to eight and stops at the first
    // that selects another gate. Selection, free spins and focus are put back each time, so every
    // batch starts from tab 0.
    for (int batch = 0; batch < 8 && !moved; ++batch) {
        gates().selected = 0;
        gates().free_spins = 100;
        g.prefs->focus.nav_index = 0;
        g.screens->gate_screen().activate(SPIN_100);
        // Holds for a batch that changes nothing too: focus and selection are then both still 0.
        EXPECT_EQ(g.prefs->focus.nav_index, gates().selected);
        moved = gates().selected != 0;
    }
    // Without this the test could pass although no batch had ever moved the selection.
    ASSERT_TRUE(moved) << "no batch collected a piece of another gate";

    gates().selected = 0;
    gates().free_spins = 100;
    // The focus now rests on the spin button itself, outside tabs 0 to 3, so it must stay at 7
    // whichever gate the batch selects.
    g.prefs->focus.nav_index = SPIN_100;
    g.screens->gate_screen().activate(SPIN_100);
    EXPECT_EQ(g.prefs->focus.nav_index, SPIN_100);
}

TEST_F(GateScreenTest, TabsCycleBothWays) {
    // Stepping back from tab 0 wraps to 3; the two steps forward then go 3, 0, 1, which covers the
    // wrap at the other end.
    gates().cycle_tab(-1);
    EXPECT_EQ(gates().selected, 3);
    gates().cycle_tab(1);
    gates().cycle_tab(1);
    EXPECT_EQ(gates().selected, 1);
}

TEST_F(GateScreenTest, TheJumpButtonNamesWhatItWillDo) {
    EXPECT_EQ(GateScreen::jump_label(gates()), "PORTAL INCOMPLETE");
    // The id list is built from the same count of 34, so the count and the list of pieces agree.
    gates().progress[0] = {34, 0, 0, GalaxyGates::piece_ids({34, 0, 0, {}})};
    EXPECT_EQ(GateScreen::jump_label(gates()), "PREPARE JUMP");
    // The portal is still complete here, so this also shows that a run in progress takes
    // precedence over preparing a jump. The wave number comes from the run's "room" entry.
    gates().runs = {{"alpha", GateRun{"alpha", 2, Value::Dictionary{{"room", 7}}}}};
    EXPECT_EQ(GateScreen::jump_label(gates()), "RESUME / WAVE 7");
}

TEST_F(GateScreenTest, SpinButtonsReadFreeWhileFreeSpinsCoverThem) {
    // Seven free spins cover the first two buttons but not the third, which shows a price in
    // shards.
    gates().free_spins = 7;
    EXPECT_EQ(GateScreen::spin_price(gates(), 0), "FREE");
    EXPECT_EQ(GateScreen::spin_price(gates(), 1), "FREE");
    EXPECT_EQ(GateScreen::spin_price(gates(), 2), "156 SHARDS");
}

TEST_F(GateScreenTest, LongResultsAreCut) {
    // The limit counts the kept characters, not the dots: 50 pass untouched, while 51 become the
    // first 50 plus three dots, 53 in all.
    EXPECT_EQ(GateScreen::shortened(std::string(50, 'a')), std::string(50, 'a'));
    EXPECT_EQ(GateScreen::shortened(std::string(51, 'a')), std::string(50, 'a') + "...");
}

TEST_F(GateScreenTest, JAtHomeOpensTheGateScreen) {
    game().state = Screen::menu;
    // Answers false for whatever name it is asked about, so the outcome cannot depend on the
    // player's key bindings.
    const auto never_bound = [](std::string_view) { return false; };
    ASSERT_NE(HomeHub::Control::press(HomeHub::CONTROLS, game().screens->home_hub(), 'j', never_bound),
              nullptr);
    EXPECT_EQ(game().state, Screen::gates);
}

TEST(GatePortalPieces, WedgesStartStraightUpAndRunClockwise) {
    const Vec2 half{100, 50};
    // A wedge is the centre followed by five points along the rim, which lies at 1.5 times the
    // half size: 50 gives 75 upwards and 100 gives 150 to the right. Y grows downwards, so
    // straight up is negative.
    const std::vector<Vec2> first = GatePortal::wedge(0, 4, half);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[0], (Vec2{0, 0}));
    EXPECT_NEAR(first[1].x, 0, 1e-9);
    EXPECT_NEAR(first[1].y, -75, 1e-9);
    EXPECT_NEAR(first[5].x, 150, 1e-9);
    EXPECT_NEAR(first[5].y, 0, 1e-9);
    // The second of four wedges must start where the first ended, or a gap would show between
    // them, and it ends straight below the centre.
    const std::vector<Vec2> second = GatePortal::wedge(1, 4, half);
    EXPECT_NEAR(second[1].x, first[5].x, 1e-9);
    EXPECT_NEAR(second[5].y, 75, 1e-9);
}

TEST(GatePortalPieces, TheBackdropIsCroppedAroundItsCentre) {
    // The frame's ratio is about 1.49. A 384 by 176 picture is wider than that, so it keeps its
    // full height, is cut to about 262.8 wide and starts at x 60.6. The tall picture keeps its
    // width and loses height equally above and below.
    const Rect2 wide = GatePortal::crop({384, 176}, {548, 367});
    EXPECT_NEAR(wide.h, 176, 1e-9);
    EXPECT_NEAR(wide.w, 176 * 548.0 / 367.0, 1e-9);
    EXPECT_NEAR(wide.x, (384 - wide.w) / 2, 1e-9);
    const Rect2 tall = GatePortal::crop({100, 400}, {548, 367});
    EXPECT_NEAR(tall.w, 100, 1e-9);
    EXPECT_NEAR(tall.y, (400 - tall.h) / 2, 1e-9);
}

}  // namespace
