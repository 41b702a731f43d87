/*
 * Follows a guest's mouse aim from the pointer through its command and the prediction on its own
 * ship to the host's command call, checking along the way that the host's aim stays put. One node
 * plays both roles: it first gets a client link, and the left aim check later swaps in a host link
 * and delivers the command the guest has just predicted. Rounds are stepped by hand at 1/60
 * second. Settings, seats and pointer belong to the live game, so `mouse_aim` saves them before
 * the session and puts them back once it has ended.
 */
#include "checks/coop_aim_checks.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include "checks/checklist.hpp"
#include "checks/recording_duel_link.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "multiplayer/duel_calls.hpp"
#include "platform/input_event.hpp"
#include "world/aim_tracker.hpp"

namespace {
constexpr double TICK = 1.0 / 60.0;
constexpr Vec2 RIGHT{1, 0};
constexpr Vec2 HOST_AT{400, 300};
constexpr Vec2 GUEST_AT{700, 420};

// A local co-op run in an open arena whose node then plays the guest's part, both seats on
// keyboard and mouse.
Duel& guest_session(const CoopAimChecks::Links& game) {
    Duel& duel = coop_staging::quiet_run(game.coop);
    game.coop.world.walls.clear();
    game.ship.player = HOST_AT;
    game.ship.facing = RIGHT;
    duel.coop.guest.pos = GUEST_AT;
    // The node owns the link from here on. The run was started locally and only changes its role,
    // so no second computer takes part.
    duel.attach_link(std::make_unique<RecordingDuelLink>(duel), DuelMode::client);
    game.options->input_kinds[0] = game.options->input_kinds[1] = "keyboard";
    return duel;
}

// The guest's seat turns its ship one tick: its command, predicted on its own ship, which the
// node's slot mirrors.
DuelCommand guest_round(const CoopAimChecks::Links& game, Duel& duel) {
    const DuelCommand command = duel.collect_input(1);
    Coop::advance_guest(game.ship, game.coop.world, duel.coop.guest, command, TICK);
    // Copied after the step, so the slot holds the pose the prediction ended on, not the one it
    // began with.
    duel.players[1].pos = duel.coop.guest.pos;
    duel.players[1].aim = duel.coop.guest.aim;
    return command;
}

// Gives the guest a known starting aim in its ship and its slot, and erases the direction the
// options node remembers for seat 1, so that one heading does not carry over into the next.
void aim_guest_from(const CoopAimChecks::Links& game, Duel& duel, Vec2 aim) {
    duel.coop.guest.aim = aim;
    duel.players[1].pos = duel.coop.guest.pos;
    duel.players[1].aim = aim;
    game.options->manual_directions.erase(1);
}

// The left mouse button, as the platform hands it to the options node.
void hold_fire(Preferences& prefs, bool pressed) {
    InputEvent event{MouseButtonEvent{.button = static_cast<int>(MouseButton::Left), .pressed = pressed}};
    prefs.handle_input(event);
}

// Compares without a tolerance: an aim that nothing has written to is still exactly RIGHT, both on
// the ship and in slot 0 of the options node.
bool host_aim_kept(const CoopAimChecks::Links& game) {
    return game.ship.facing == RIGHT && game.options->manual_direction(game.ship.facing, 0) == RIGHT;
}

void check_headings(const CoopAimChecks::Links& game, Duel& duel, Checklist& list) {
    Preferences& prefs = *game.options;
    for (const double sensitivity : {0.25, 1.0, 2.0})
        for (const bool auto_aim : {false, true}) {
            prefs.set_value("sensitivity", sensitivity);
            prefs.set_value("auto_aim", auto_aim ? 1.0 : 0.0);
            bool reached = true, host_kept = true;
            for (int i = 0; i < CoopAimChecks::HEADINGS; ++i) {
                // Sixteen headings lie 22.5 degrees apart; i = 4 points straight down and i = 8 is
                // the half turn away from the starting aim.
                const Vec2 heading = Vec2::from_angle(2.0 * std::numbers::pi * i / CoopAimChecks::HEADINGS);
                aim_guest_from(game, duel, RIGHT);
                // Gives slot 0 a remembered aim of its own, so a guest's aim written to the wrong
                // slot shows up in `host_aim_kept`.
                if (auto_aim) prefs.manual_directions[0] = RIGHT;
                game.pointer = duel.coop.guest.pos + heading * CoopAimChecks::POINTER_DISTANCE;
                // 90 rounds are 1.5 seconds, within which even sensitivity 0.25 has to bring the
                // aim to 0.002 radians, about 0.11 degrees, of the heading.
                for (int round = 0; round < CoopAimChecks::ROUNDS; ++round) guest_round(game, duel);
                // One missed heading fails the whole combination, but the remaining headings still
                // run.
                reached = reached && std::abs(AimTracker::signed_angle(heading, duel.coop.guest.aim)) <=
                                         CoopAimChecks::WITHIN_RADIANS;
                host_kept = host_kept && host_aim_kept(game);
            }
            list.check(reached && host_kept,
                       "The guest's pointer aim at sensitivity " + std::to_string(sensitivity).substr(0, 4) +
                           (auto_aim ? " with" : " without") +
                           " auto aim turns the guest's ship and leaves the host's aim");
        }
}

// Auto aim on, the pointer left of the guest: the aim follows through prediction and the
// host's acceptance, and the host's own mouse command starts from slot 0's manual aim.
void check_left_aim(const CoopAimChecks::Links& game, Duel& duel, Checklist& list) {
    Preferences& prefs = *game.options;
    prefs.set_value("sensitivity", 1.0);
    prefs.set_value("auto_aim", 1.0);
    aim_guest_from(game, duel, RIGHT);
    prefs.manual_directions[0] = RIGHT;
    game.pointer = duel.coop.guest.pos + Vec2{-CoopAimChecks::POINTER_DISTANCE, 0};
    DuelCommand command;
    for (int round = 0; round < CoopAimChecks::ROUNDS; ++round) command = guest_round(game, duel);
    // For a unit vector, x below -0.999 means within about 2.6 degrees of straight left.
    const bool left = command.aim.x < -0.999;
    list.check(left && host_aim_kept(game), "The guest's command aims left without taking the host's facing");

    // The button is down for exactly one round, so one command carries the fire and the later
    // mouse command is read with the button up.
    hold_fire(prefs, true);
    const DuelCommand fired = guest_round(game, duel);
    hold_fire(prefs, false);
    list.check(fired.fire && fired.aim.x < -0.999 && duel.coop.guest.aim == fired.aim,
               "The prediction of the guest's fire command keeps its aim");

    // The same run now takes the host's role. No handshake happens here, so the guest's id and
    // verified mark are set by hand before its call is delivered.
    duel.attach_link(std::make_unique<RecordingDuelLink>(duel), DuelMode::host);
    duel.guest_id = NetProtocol::GUEST_SENDER;
    duel.guest_verified = true;
    duel.deliver_call("submit_input", DuelCalls::command_args({.sequence = 1, .command = fired}),
                      NetProtocol::GUEST_SENDER);
    const DuelCommand& taken = duel.inputs[1];
    // Unlike the prediction, which must keep the aim exactly, the trip through the call's
    // arguments is allowed a rounding error.
    list.check(taken.fire && taken.aim.distance_to(fired.aim) < 1e-9,
               "The host takes the guest's aim and fire through its command call");

    game.pointer = game.ship.player + Vec2{0, CoopAimChecks::POINTER_DISTANCE};
    // Turning toward the pointer below from slot 0's rightward aim stays in the lower right;
    // from the guest's leftward aim it would pass the vertical.
    const double turned =
        AimTracker::signed_angle(RIGHT, prefs.keyboard_command(game.ship.player, game.ship.facing, 0).aim);
    list.check(turned > 0.0 && turned < std::numbers::pi / 2,
               "The host's mouse command still starts from slot 0's manual aim");
}
}  // namespace

Value CoopAimChecks::mouse_aim(const Links& game) {
    Checklist list;
    // Without the options node there is nothing to drive, so the report carries one failure
    // instead of the code following a null pointer.
    if (!game.options) {
        list.check(false, "The options node is there to read the seats");
        return list.report();
    }
    Preferences& prefs = *game.options;
    const double sensitivity = prefs.value("sensitivity");
    const double auto_aim = prefs.value("auto_aim");
    const Vec2 pointer = game.pointer;
    // A copy, not a reference, because `guest_session` overwrites the kinds in place.
    const std::map<int, std::string> kinds = prefs.input_kinds;
    Duel& duel = guest_session(game);
    check_headings(game, duel, list);
    check_left_aim(game, duel, list);
    // `duel` must not be used after this call. The settings are restored only now, when no session
    // reads them any more.
    game.coop.end_duel();
    prefs.set_value("sensitivity", sensitivity);
    prefs.set_value("auto_aim", auto_aim);
    prefs.forget_auto_aim();
    prefs.input_kinds = kinds;
    game.pointer = pointer;
    return list.report();
}
