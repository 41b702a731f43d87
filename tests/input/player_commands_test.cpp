// The options node's player commands and input kinds, driven through the game object's tree.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "input/input_fixtures.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "platform/key_codes.hpp"
#include "world/aim_tracker.hpp"

using namespace input_test;

namespace {
using PlayerCommands = GameTest;
constexpr double EPSILON = 1e-9;
}  // namespace

// Key events only update what is held; keyboard_command turns that state into a command. W and D
// together make a unit diagonal of (0.707, -0.707), and once D is released the W still held gives
// (0, -1). Negative y is up.
TEST_F(PlayerCommands, KeysAndTheLeftButtonMakeTheKeyboardCommand) {
    EXPECT_FALSE(send(key(KEY_W)));
    EXPECT_FALSE(send(key(KEY_D))) << "the options node leaves events to later handlers";
    InputCommand command = prefs().keyboard_command(game().ship.player, {1, 0});
    EXPECT_NEAR(command.move.length(), 1.0, EPSILON);
    EXPECT_NEAR(command.move.x, std::sqrt(0.5), EPSILON);
    EXPECT_NEAR(command.move.y, -std::sqrt(0.5), EPSILON);
    EXPECT_FALSE(command.fire);

    EXPECT_FALSE(send(mouse_button(MOUSE_LEFT)));
    send(key(KEY_SHIFT));
    send(key(KEY_D, false));
    command = prefs().keyboard_command(game().ship.player, {1, 0});
    EXPECT_TRUE(command.fire);
    EXPECT_TRUE(command.dash);
    EXPECT_FALSE(command.rocket);
    EXPECT_NEAR(command.move.x, 0.0, EPSILON);
    EXPECT_NEAR(command.move.y, -1.0, EPSILON);
}

// The share is 0.45 times the sensitivity: 1.0 gives 0.45 and 2.0 gives 0.9. At 0.05 the product
// would be 0.0225, which is raised to the floor of 0.05 so the aim still follows the mouse.
TEST_F(PlayerCommands, MouseAimClosesAShareOfTheAngleEachTick) {
    const Vec2 ship{300, 300};
    game().mouse_position = ship + Vec2{0, 100};  // straight down: a quarter turn from the aim
    const std::pair<double, double> cases[] = {{1.0, 0.45}, {0.25, 0.1125}, {2.0, 0.9}, {0.05, 0.05}};
    for (const auto& [sensitivity, share] : cases) {
        prefs().set_value("sensitivity", sensitivity);
        const Vec2 aim = prefs().keyboard_command(ship, {1, 0}).aim;
        EXPECT_NEAR(aim.angle(), share * std::numbers::pi / 2, EPSILON) << sensitivity;
        EXPECT_NEAR(aim.length(), 1.0, EPSILON);
    }
    game().mouse_position = ship;
    prefs().set_value("sensitivity", 2.0);
    // The old aim points left, half a turn from the right. A share of 0.9 closes all but a tenth
    // of that half turn, leaving 0.1 pi.
    EXPECT_NEAR(prefs().keyboard_command(ship, {-1, 0}).aim.angle(), std::numbers::pi * 0.1, EPSILON)
        << "a pointer on the ship counts as pointing right";
}

TEST_F(PlayerCommands, TheLastCountedInputPicksTheDevice) {
    struct Step {
        const char* label;
        InputEvent event;
        const char* kind;
    };
    // The rows are one continuous sequence, and each starts from the state the row before left, so
    // they can't be reordered. A stick counts when it is newly pushed or pushed the other way: 0.7
    // to 0.71 is the same push held, and 0.2 is too little even though it is past the default
    // deadzone of 0.18.
    const Step steps[] = {
        {"a pad arrives", pad_connected(9), "keyboard"},
        {"a stick push", pad_axis(9, PAD_AXIS_LEFT_X, 0.7), "pad"},
        {"a key press", key(KEY_W), "keyboard"},
        {"the held stick drifts", pad_axis(9, PAD_AXIS_LEFT_X, 0.71), "keyboard"},
        {"the stick rests", pad_axis(9, PAD_AXIS_LEFT_X, 0.0), "keyboard"},
        {"a push inside the live floor", pad_axis(9, PAD_AXIS_LEFT_X, 0.2), "keyboard"},
        {"a push the other way", pad_axis(9, PAD_AXIS_LEFT_X, -0.8), "pad"},
        {"sub-pixel mouse jitter", mouse_motion({0.1, 0}), "pad"},
        {"a mouse motion", mouse_motion({8, 2}), "keyboard"},
        {"a pad button release", pad_button(9, PAD_B, false), "keyboard"},
        {"a pad button press", pad_button(9, PAD_A), "pad"},
        {"a right click", mouse_button(MOUSE_RIGHT), "keyboard"},
        {"a trigger bound to fire", pad_axis(9, PAD_AXIS_TRIGGER_RIGHT, 0.9), "pad"},
        {"a key release", key(KEY_W, false), "pad"},
        {"a screen touch", touch_press({100, 100}), "touch"},
        {"a key press after touch", key(KEY_A), "keyboard"},
        {"an axis bound to nothing", pad_axis(9, 7, 0.9), "keyboard"},
    };
    EXPECT_EQ(prefs().input_kind(0), "keyboard");
    for (const Step& step : steps) {
        send(step.event);
        EXPECT_EQ(prefs().input_kind(0), step.kind) << step.label;
        // Pad 9 is connected from the first step on, so wants_pad has to agree with the kind at
        // each step. The text is wrapped in a string because comparing two character pointers
        // would compare addresses.
        EXPECT_EQ(prefs().wants_pad(prefs().pad_for(0, false), 0), std::string(step.kind) == "pad")
            << step.label;
    }
}

// The second argument says whether the players share one device. If they don't, any slot gets the
// first pad; if they do, each pad serves one slot, and -1 means there is none for that slot.
TEST_F(PlayerCommands, PadsAreAssignedToSlots) {
    EXPECT_EQ(prefs().pad_for(0, false), -1);
    send(pad_connected(10));
    prefs().set_value("one_pad_player", 1);
    EXPECT_EQ(prefs().pad_for(0, false), 10);
    EXPECT_EQ(prefs().pad_for(1, false), 10) << "online every slot takes the first pad";
    EXPECT_EQ(prefs().pad_for(1, true), 10);
    EXPECT_EQ(prefs().pad_for(0, true), -1) << "one pad on one device belongs to the second player";
    // Pad 9 arrives after pad 10 but sorts before it, so it takes the first slot and pad 10 stays
    // with the second.
    send(pad_connected(9));
    EXPECT_EQ(prefs().pad_for(0, true), 9);
    EXPECT_EQ(prefs().pad_for(1, true), 10);
    EXPECT_EQ(prefs().pad_for(2, true), -1);
    EXPECT_EQ(prefs().pad_for(0, false), 9) << "pads are in device order";
    send(pad_connected(9, false));
    EXPECT_EQ(prefs().pad_for(0, false), 10);
}

// Each slot keeps its own input kind. In a local match the event decides the slot: the up arrow
// and J belong to slot 1, W to slot 0.
TEST_F(PlayerCommands, ALocalMatchSendsSecondPlayerKeysToSlotOne) {
    game().begin_duel();
    game().duel->mode = DuelMode::local;
    send(key(KEY_UP));
    send(pad_connected(9));
    send(pad_button(9, PAD_A));  // one pad: the second player's
    EXPECT_EQ(prefs().input_kind(1), "pad");
    send(key(KEY_J));
    EXPECT_EQ(prefs().input_kind(1), "keyboard");
    // Puts slot 1 back on the pad, so that a W wrongly sent to slot 1 would show as "keyboard" in
    // the check below.
    send(pad_button(9, PAD_A));
    send(key(KEY_W));
    EXPECT_EQ(prefs().input_kind(0), "keyboard");
    EXPECT_EQ(prefs().input_kind(1), "pad") << "W is the first player's";

    game().duel->mode = DuelMode::client;
    // Slot 1 still stands on "pad" from the local match, so the change to "keyboard" proves that W
    // now reaches it.
    game().duel->local_slot = 1;
    send(key(KEY_W));
    EXPECT_EQ(prefs().input_kind(1), "keyboard") << "online the guest's keys are slot 1's";
}

TEST_F(PlayerCommands, ThePadCommandReadsSticksAndButtonsPastTheDeadzone) {
    send(pad_connected(9));
    send(pad_axis(9, PAD_AXIS_LEFT_X, 0.05));
    InputCommand command = prefs().pad_command(9, {1, 0});
    EXPECT_EQ(command.move, Vec2{});
    // With the aiming stick at rest the aim passed in comes back unchanged, so the ship keeps
    // facing where it did.
    EXPECT_EQ(command.aim, Vec2(1, 0));

    send(pad_axis(9, PAD_AXIS_LEFT_X, 0.9));
    send(pad_axis(9, PAD_AXIS_LEFT_Y, 0.9));
    send(pad_axis(9, PAD_AXIS_RIGHT_Y, 0.9));  // aim straight down
    send(pad_button(9, PAD_A));
    send(pad_button(9, PAD_DPAD_UP));
    command = prefs().pad_command(9, {1, 0});
    // Both axes at 0.9 make a vector of length 1.27, which is cut to 1 so that diagonals are no
    // faster.
    EXPECT_NEAR(command.move.length(), 1.0, EPSILON);
    // The pad closes 0.4 of the angle per call: from right to straight down is a quarter turn, so
    // one call turns 36 degrees.
    EXPECT_NEAR(command.aim.angle(), 0.4 * std::numbers::pi / 2, EPSILON);
    EXPECT_TRUE(command.dash);
    EXPECT_TRUE(command.rocket);
    EXPECT_FALSE(command.fire);
    EXPECT_FALSE(command.ability);
    EXPECT_EQ(prefs().pad_command(10, {0, 1}).aim, Vec2(0, 1)) << "another pad is at rest";
}

TEST_F(PlayerCommands, AutoAimOffPassesCommandsAndForgetsManualAims) {
    const InputCommand fired{.move = {0, 1}, .aim = {0, -1}, .fire = true};
    prefs().set_value("auto_aim", 1);
    InputCommand result = prefs().auto_aim_command(fired, 1);
    EXPECT_EQ(result.aim, fired.aim);
    // The aim of the command sent while auto aim was on is remembered for its slot. The first
    // argument is only the answer for a slot that has nothing stored, as slot 0 shows.
    EXPECT_EQ(prefs().manual_direction({1, 0}, 1), Vec2(0, -1));
    EXPECT_EQ(prefs().manual_direction({1, 0}, 0), Vec2(1, 0)) << "each slot keeps its own";

    prefs().set_value("auto_aim", 0);
    result = prefs().auto_aim_command(fired, 1);
    EXPECT_EQ(result.move, fired.move);
    EXPECT_EQ(result.aim, fired.aim);
    // Passing a command through with auto aim off clears the table for all slots. Otherwise a
    // direction from before would come back when the aid is switched on again.
    EXPECT_TRUE(prefs().manual_directions.empty());
    EXPECT_EQ(prefs().manual_direction({1, 0}, 1), Vec2(1, 0));
}

TEST_F(PlayerCommands, TogglingOpensAndClosesThePanel) {
    prefs().toggle();
    EXPECT_TRUE(prefs().active());
    prefs().toggle();
    EXPECT_FALSE(prefs().active());
}

TEST_F(PlayerCommands, PadHotPlugIsAnnounced) {
    send(pad_connected(4));
    EXPECT_EQ(prefs().notice(), Preferences::PAD_CONNECTED_NOTICE);
    send(pad_connected(4, false));
    // No time passes between the two events, so the later notice must replace the earlier one
    // rather than wait for it to run out.
    EXPECT_EQ(prefs().notice(), Preferences::PAD_DISCONNECTED_NOTICE);
}

// The pad's soft pull (auto aim off) and the auto-aim tracker (on) bend only the aim of the
// command, toward a target ahead of the slot's own ship.
TEST_F(PlayerCommands, TheAimingAidsBendTheCommandTowardWhatIsAhead) {
    game().ship.player = {400, 380};
    game().world.walls.clear();
    game().world.enemies.clear();
    // The offset from the ship is (300, 20), an angle of about 3.8 degrees.
    game().spawn_enemy(EnemyKind::chaser, {700, 400});  // a few degrees below the aim
    send(pad_connected(9));
    send(pad_axis(9, PAD_AXIS_RIGHT_X, 1.0));
    const double pulled = AimTracker::signed_angle({1, 0}, prefs().pad_command(9, {1, 0}).aim);
    EXPECT_GT(pulled, 0.0) << "the pull turns toward the enemy";
    // The old aim and the stick both point right, so there is no turning from the stick and the
    // pull is all that is measured: 0.38 * 0.55 = 0.209 of 3.8 degrees, about 0.8.
    EXPECT_NEAR(pulled, 0.38 * 0.55 * std::atan2(20.0, 300.0), EPSILON) << "by its share of the angle";

    prefs().set_value("auto_aim", 1);
    EXPECT_EQ(prefs().pad_command(9, {1, 0}).aim, Vec2(1, 0))
        << "with auto aim on the tracker alone bends it";
    const InputCommand firing{.aim = {1, 0}, .fire = true};
    InputCommand assisted;
    // The tracker keeps state between calls, so it is given 120 ticks to act. Only the direction
    // and the upper limit of the correction are checked, not the path to it.
    for (int tick = 0; tick < 120; ++tick) assisted = prefs().auto_aim_command(firing);
    const double nudge = AimTracker::signed_angle({1, 0}, assisted.aim);
    EXPECT_GT(nudge, 0.0);
    EXPECT_LE(nudge, AimTracker::MAX_CORRECTION_DEGREES * std::numbers::pi / 180 + EPSILON);
    EXPECT_EQ(assisted.fire, firing.fire);
    EXPECT_EQ(prefs().auto_aim_command({.aim = {1, 0}}).aim, Vec2(1, 0)) << "nothing fired, nothing steered";

    game().begin_duel();
    // Both players are set outright so the geometry is known: the opponent stands 300 units
    // straight behind slot 0, which faces right.
    game().duel->players = {DuelPlayer{{400, 380}, {1, 0}, 100, 100},
                            DuelPlayer{{100, 380}, {1, 0}, 100, 100}};
    prefs().set_value("auto_aim", 0);
    EXPECT_EQ(prefs().pad_command(9, {1, 0}).aim, Vec2(1, 0))
        << "in a duel only the opponent counts, and it is behind: the room's enemy is no target";
    // The offset is now (300, -20), the mirror image of the enemy's, so the sign of the pull
    // flips.
    game().duel->players[1].pos = {700, 360};
    EXPECT_LT(AimTracker::signed_angle({1, 0}, prefs().pad_command(9, {1, 0}).aim), 0.0)
        << "an opponent ahead and above pulls the aim up";
    game().end_duel();
}

TEST_F(PlayerCommands, InCoopTheSecondSeatsAutoAimBendsFromTheGuestShip) {
    struct Case {
        const char* what;
        int slot;
        bool bends;
    };
    // The enemy lies a few degrees below the guest's aim and far off the host's.
    const Case cases[] = {{"the guest's seat", 1, true}, {"the host's seat", 0, false}};
    for (const Case& c : cases) {
        // The row before left the game in a match, so each row goes back to the menu before it
        // begins the next co-op game.
        game().state = Screen::menu;
        game().begin_coop();
        game().duel->start_local();
        // Cleared after the start, so whatever the start put into the room is gone and the spawned
        // enemy is the only target.
        game().world.walls.clear();
        game().world.enemies.clear();
        game().ship.player = {900, 150};
        // From the guest the enemy lies at (300, 20), about 3.8 degrees off the aim. From the host
        // at (900, 150) it lies at (-300, 430), about 125 degrees off, so a tracker measuring from
        // the wrong ship gives the opposite result in both rows.
        game().duel->coop.guest.pos = {300, 560};
        game().spawn_enemy(EnemyKind::chaser, {600, 580});
        prefs().set_value("auto_aim", 1);
        const InputCommand firing{.aim = {1, 0}, .fire = true};
        InputCommand assisted;
        for (int tick = 0; tick < 120; ++tick) assisted = prefs().auto_aim_command(firing, c.slot);
        const double nudge = AimTracker::signed_angle({1, 0}, assisted.aim);
        EXPECT_EQ(nudge > 0.0, c.bends) << c.what;
        prefs().set_value("auto_aim", 0);
        // One call with auto aim off drops the directions remembered in this row, so they can't
        // leak into the next.
        prefs().auto_aim_command(firing);
        game().end_duel();
    }
}
