/*
 * Sends made-up pad events through the options node and compares the focused rectangle, the room
 * number and the screen with what each press should give. A press moves or confirms, and settle
 * then runs one frame of focus work, which is what arms a freshly opened row. The controller
 * scenario is one long sequence on the live game, in which each check starts from the row, room
 * and upgrade count the previous one left. The home hub walk stands apart and changes only focus
 * and, for its duration, the screen.
 */
#include "checks/focus_checks.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "checks/coop_staging.hpp"
#include "checks/self_check_registry.hpp"
#include "checks/player_input.hpp"
#include "core/main.hpp"
#include "input/focus_targets.hpp"
#include "input/gamepad_map.hpp"
#include "input/preferences.hpp"
#include "input/run_actions.hpp"
#include "platform/input_event.hpp"
#include "platform/key_codes.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/hud.hpp"

namespace {
constexpr std::int64_t SEED = 2112;
constexpr int PAD = 0;

// A press and its release through the options node, as a pad sends them.
void press(Preferences& prefs, int button) {
    // The release is sent as well, so the pad is at rest again when settle polls it.
    for (bool pressed : {true, false}) {
        InputEvent event{PadButtonEvent{PAD, button, pressed}};
        prefs.handle_input(event);
    }
}

// One frame of the options node's work, after which a resting pad arms the row.
void settle(Preferences& prefs) { prefs.focus.poll(prefs, 1.0 / 60); }

using PlayerInput::focused_target;

// Empties the room and marks its last wave as reached before settle_level runs, so the level is
// settled from a state with nothing left to fight.
void clear_room(Main& g) {
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.run.wave = g.run.waves_total;
    g.settle_level();
}

void check_moves(Preferences& prefs, Checklist& list) {
    // The walk starts on NEXT SECTOR and ends there. The second press to the right expects the
    // same target as the first, which shows that the row does not wrap.
    const std::pair<int, Rect2> moves[] = {
        {PAD_DPAD_UP, RunActions::upgrades_rect()},   {PAD_DPAD_DOWN, RunActions::continue_rect()},
        {PAD_DPAD_RIGHT, RunActions::extract_rect()}, {PAD_DPAD_RIGHT, RunActions::extract_rect()},
        {PAD_DPAD_UP, RunActions::upgrades_rect()},   {PAD_DPAD_DOWN, RunActions::continue_rect()},
    };
    bool followed = true;
    for (const auto& [button, expected] : moves) {
        // The press stands outside the && below, so the remaining presses are still sent after a
        // mismatch.
        press(prefs, button);
        followed = followed && focused_target(prefs) == expected;
    }
    list.check(followed, "the row moves up, down, right and stays at its right end by its fixed rules");
}

void check_open_row(Main& g, Preferences& prefs, Checklist& list) {
    press(prefs, PAD_DPAD_DOWN);
    list.check(prefs.run_actions.active(prefs) && focused_target(prefs) == RunActions::continue_rect(),
               "a pad in use in a cleared room opens the row on NEXT SECTOR");
    list.check(!prefs.run_actions.run_menu_armed, "the press that opened the row does not arm it");
    // The aim {0, -1} is handed in as the ship's current aim and must come back unchanged, while
    // move, fire and dash are all at rest.
    const InputCommand idle = prefs.pad_command(PAD, {0, -1});
    list.check(idle.move == Vec2{} && idle.aim == Vec2{0, -1} && !idle.fire && !idle.dash,
               "while the row is open the pad command is idle and keeps the aim");
    settle(prefs);
    list.check(prefs.run_actions.run_menu_armed, "a resting pad arms the row");
    check_moves(prefs, list);
    // Kept to show that the confirm below, sent after the row has closed, leaves the room number
    // as it was.
    const int room = g.run.room;
    press(prefs, PAD_B);
    list.check(!prefs.run_actions.active(prefs) && FocusTargets::targets(prefs).empty(),
               "back closes the row and leaves no focus targets");
    press(prefs, PAD_A);
    list.check(g.run.room == room && g.state == Screen::playing, "confirm after back does not continue");
}

// Relies on the two pending upgrades set by controller_clear and on a closed row. The same button
// is pressed twice, first with upgrades waiting and then with none, to reach both of its outcomes.
void check_upgrades_and_continue(Main& g, Preferences& prefs, Checklist& list) {
    const int room = g.run.room;
    press(prefs, PAD_Y);
    list.check(g.state == Screen::upgrade && g.run.room == room,
               "interact with upgrades waiting opens the choice without advancing");
    // With the count at zero the next interact press has no choice to offer and opens the row
    // instead.
    g.run.pending_upgrades = 0;
    g.store_upgrades();
    press(prefs, PAD_Y);
    // Gives the newly opened row its arming frame before the confirm is sent.
    settle(prefs);
    list.check(prefs.run_actions.active(prefs) && focused_target(prefs) == RunActions::continue_rect(),
               "interact with no upgrades left opens the row on NEXT SECTOR");
    press(prefs, PAD_A);
    // Compared with exactly room + 1, so a press counted twice, which would give room + 2, fails.
    list.check(g.run.room == room + 1 && g.state == Screen::playing, "confirm on NEXT SECTOR advances once");
    // No frame has been polled since the confirm, so the guard is still up even though the
    // button's release was already sent.
    list.check(prefs.run_actions.run_input_guard, "the confirming press leaves the ship's pad guarded");
}
bool row_shown(const Main& g) {
    return Hud::control(Hud::Id::next_sector).present(*g.hud) &&
           Hud::control(Hud::Id::extract).present(*g.hud);
}

// The co-op host's pad drives the same row with the same actions; an online guest that takes
// the host's snapshot of a cleared room sees neither the row nor any focus target.
void check_coop_row(Main& g, Preferences& prefs, Checklist& list) {
    Duel& duel = coop_staging::local_run(coop_links(g));
    clear_room(g);
    // Read after the shared run has started, since the room number of the earlier solo run no
    // longer applies.
    const int room = g.run.room;
    press(prefs, PAD_DPAD_DOWN);
    // Remembered now, because the confirm below moves on to the next room and the row can't be
    // examined afterwards.
    const bool opened =
        prefs.run_actions.active(prefs) && focused_target(prefs) == RunActions::continue_rect();
    settle(prefs);
    press(prefs, PAD_A);
    list.check(opened && g.run.room == room + 1 && g.state == Screen::playing && g.coop_active(),
               "the co-op host's pad opens the row on NEXT SECTOR and continues the shared run");
    // Continuing led into a new room, which has to be cleared before its row can show.
    clear_room(g);
    list.check(row_shown(g), "the co-op host's HUD shows the row in the next cleared room");
    // From here this same game plays the guest, so the checks below read g and prefs from the
    // guest's side.
    const bool received = coop_staging::hand_to_guest(duel);
    // Down and interact each open the row for a host, so both are tried on the guest.
    press(prefs, PAD_DPAD_DOWN);
    press(prefs, PAD_Y);
    list.check(received && g.coop_guest() && g.room_cleared() && !prefs.run_actions.active(prefs) &&
                   FocusTargets::targets(prefs).empty() && !row_shown(g),
               "the co-op guest in the same cleared room has no row and no focus targets");
    const int guest_room = g.run.room;
    press(prefs, PAD_A);
    list.check(g.run.room == guest_room && g.state == Screen::playing,
               "the guest's confirm continues nothing");
    coop_staging::leave(coop_links(g));
}
}  // namespace

Value FocusChecks::controller_clear(Main& g) {
    Checklist list;
    Preferences& prefs = *g.prefs;
    // A copy of the player's own mapping, put back at the end. The checks press fixed buttons,
    // which have their expected meaning only under the default map.
    const Value players_map = prefs.pad_config;
    prefs.pad_config = GamepadMap::defaults();
    InputEvent connected{PadConnectionEvent{PAD, true, "Check pad"}};
    prefs.handle_input(connected);
    g.start_run(SEED, RunMode::endless);
    clear_room(g);
    // Set after the room is cleared and left untouched by check_open_row, so that
    // check_upgrades_and_continue finds upgrades waiting.
    g.run.pending_upgrades = 2;
    check_open_row(g, prefs, list);
    check_upgrades_and_continue(g, prefs, list);
    // The button's name is looked up in the map in force, so this has to come before the player's
    // mapping returns.
    const std::string interact = GamepadMap::describe(GamepadMap::slot(prefs.pad_config, "interact", 0));
    list.check(prefs.run_actions.run_action_hint(prefs) == interact + ": LEVEL-CLEAR ACTIONS",
               "the closed row's hint names the interact button");
    check_coop_row(g, prefs, list);
    prefs.pad_config = players_map;
    Value report = list.report();
    report.set("physical_controller", Value(false));
    return report;
}

void FocusChecks::home_navigation(Main& g, Checklist& list) {
    Preferences& prefs = *g.prefs;
    const Screen was = g.state;
    g.state = Screen::menu;
    // Brings the focus back to its starting place, which the walk expects to be the Play card.
    prefs.focus.reset();
    using Home = HomeHub::Id;
    // Directions have y pointing down: {0, 1} goes from Play to CO-OP, {1, 0} on to GALAXY GATES,
    // and two steps of {0, -1} reach SIX SECTORS and then NIGHTMARE.
    const std::pair<Vec2, Home> walk[] = {
        {{0, 1}, Home::coop},       {{1, 0}, Home::gates},   {{0, -1}, Home::six_sectors},
        {{0, -1}, Home::nightmare}, {{-1, 0}, Home::normal},
    };
    bool followed = focused_target(prefs) == HomeHub::rect(Home::play_card);
    for (const auto& [direction, expected] : walk) {
        prefs.focus.navigate(prefs, direction);
        followed = followed && focused_target(prefs) == HomeHub::rect(expected);
    }
    list.check(followed, "home focus walks Play, CO-OP, GALAXY GATES, SIX SECTORS, NIGHTMARE, NORMAL");
    // Puts the focus straight on Hangar by its place in home_controls, so the walk along the bar
    // does not depend on where the previous one ended.
    prefs.focus.nav_index =
        std::max(0, static_cast<int>(std::find(prefs.focus.home_controls.begin(),
                                               prefs.focus.home_controls.end(), HomeHub::rect(Home::hangar)) -
                                     prefs.focus.home_controls.begin()));
    bool along_bar = true;
    // Hangar is the starting point and so is not listed; seven steps to the right should reach
    // these seven in order.
    for (const Home id : {Home::star_map, Home::duel, Home::crew, Home::missions, Home::shop, Home::inventory,
                          Home::profile}) {
        prefs.focus.navigate(prefs, {1, 0});
        along_bar = along_bar && focused_target(prefs) == HomeHub::rect(id);
    }
    prefs.focus.navigate(prefs, {0, -1});
    list.check(along_bar && focused_target(prefs) == HomeHub::rect(Home::profile),
               "right along the top bar visits every section and up from it stays");
    g.state = was;
}
