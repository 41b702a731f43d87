/*
 * Plays scripted duels on the game's own duel node and checks the fighters, shots, scores and
 * screens that result. Most checks call fight(), which reuses the open node and resets it to a
 * known first round, then place the players by hand and advance the rules by single ticks. The
 * node's own tick is held meanwhile, so time passes only through these calls. The Home check is
 * different: it works through input and focus, and spreads its steps over timers because a closed
 * node is freed only at the end of a frame. The public checks close the node when they are done.
 */
#include "checks/duel_checks.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "checks/checklist.hpp"
#include "core/screen.hpp"
#include "input/focus_targets.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "platform/input_event.hpp"
#include "platform/scene.hpp"
#include "presentation/duel_screens.hpp"
#include "progression/cosmetics.hpp"
#include "sectors/arena_maps.hpp"

namespace {
using Control = DuelScreens::Control;
using Id = DuelScreens::Id;
constexpr double TICK = DuelMatch::TICK;
// The Home check waits this long for the node's freeing at the end of a frame.
constexpr double FRAME_WAIT = 0.05;

// The game's duel node with its own tick held, opened when none is open.
Duel& held_node(const DuelChecks::Links& links) {
    // begin_duel is expected to fill links.duel, which is read again on the next line. An open
    // node is kept, so references from earlier calls name the same duel.
    if (!links.duel) links.begin_duel();
    links.duel->test_manual = true;
    return *links.duel;
}

// Same-computer play in its first fight on `map`, both commands neutral.
Duel& fight(const DuelChecks::Links& links, int map = 0) {
    // The map cycle and co-op mode are cleared before the map is chosen, so nothing carries over
    // from an earlier check. Classes, styles and loadouts are set after start_local, and
    // begin_round then runs again so that the players are built from them. Setting the screen to
    // fight last skips the countdown.
    Duel& duel = held_node(links);
    duel.screen = DuelScreen::menu;
    duel.map_cycle.clear();
    duel.coop_mode.clear();
    duel.select_map(map);
    duel.start_local();
    duel.class_ids = {"standard", "standard"};
    duel.bullet_styles = {"rig_rounds", "rig_rounds"};
    duel.loadouts = {0, 0};
    duel.begin_round();
    duel.screen = DuelScreen::fight;
    return duel;
}

// The member pointer names the one button to hold down; the other buttons keep their defaults.
DuelCommand pressing(bool DuelCommand::*button, Vec2 move = {}) {
    DuelCommand command;
    command.*button = true;
    command.move = move;
    return command;
}

void close_node(const DuelChecks::Links& links) {
    if (links.duel) links.end_duel();
}

// == The duel unit check's steps ==

void check_players(const DuelChecks::Links& links, Checklist& list) {
    Duel& duel = fight(links);
    list.check(
        duel.players.size() == 2 && duel.players[0].hp == duel.players[1].hp && duel.players[0].hp == 100.0,
        "Duel creates two equal independent players");
    duel.players[0].hp = 65;
    list.check(duel.players[1].hp == 100.0, "Player health is independent");
}

void check_dash_and_damage(const DuelChecks::Links& links, Checklist& list) {
    Duel& duel = fight(links);
    // Starts the player just left of cover and dashes right into it, then keeps walking for 15
    // ticks. Testing both x and blocked() catches a body that passed through as well as one that
    // stopped inside the wall.
    duel.players[0].pos = {330, 270};
    duel.advance_player(0, pressing(&DuelCommand::dash, {1, 0}), TICK, true);
    for (int i = 0; i < 15; ++i) duel.advance_player(0, DuelCommand{.move = {1, 0}}, TICK, true);
    list.check(duel.players[0].pos.x <= 355.0 && !duel.blocked(duel.players[0].pos),
               "Duel dash cannot tunnel through arena cover");
    // Immunity is set directly rather than by dashing, so this pair of hits differs in that one
    // value: the first 14 is refused, the second takes 100 to 86.
    duel.players[1].immune = 0.2;
    duel.hurt(1, 14, 0);
    list.check(duel.players[1].hp == 100.0, "Duel dash immunity rejects damage");
    duel.players[1].immune = 0.0;
    duel.hurt(1, 14, 0);
    list.check(duel.players[1].hp == 86.0, "Duel damage is applied by world simulation");
}

void check_shots(const DuelChecks::Links& links, Checklist& list) {
    Duel& duel = fight(links);
    duel.players[0].pos = {300, 380};
    duel.players[1].pos = {470, 380};
    duel.spawn_bullet(0, {1, 0}, DuelMatch::SHOT_POWER, false);
    // The shot is sped up so that one tick carries it over the 170 units to the opponent. Looking
    // only at its end point could miss the hit, so the path between has to be tested.
    duel.bullets.back().vel = {12000, 0};
    duel.update_bullets(TICK);
    list.check(duel.players[1].hp == 86.0 && duel.players[0].hp == 100.0 && duel.bullets.empty(),
               "Swept PvP rounds hit opponents and never their owner");
    duel.players[0].pos = {380, 270};
    duel.spawn_bullet(0, {1, 0}, DuelMatch::SHOT_POWER, false);
    duel.bullets.back().vel = {12000, 0};
    duel.update_bullets(TICK);
    // The 86 is what the first shot left, so an unchanged value means that this one did no damage.
    list.check(duel.bullets.empty() && duel.players[1].hp == 86.0, "Duel cover absorbs projectiles");
}

void check_abilities(const DuelChecks::Links& links, Checklist& list) {
    Duel& duel = fight(links);
    duel.players[0].pos = {600, 380};
    duel.players[1].pos = {680, 380};
    // The command stays in inputs across both steps, so the second step sees the button still
    // held. The first pulse takes 12 from a target 80 units away, and the cooldown of 6 must
    // refuse the next.
    duel.inputs[0] = pressing(&DuelCommand::ability);
    duel.step(TICK);
    list.check(duel.players[1].hp == 88.0 && duel.players[0].ability_cd == 6.0,
               "Pulse damages once and starts its cooldown");
    duel.step(TICK);
    list.check(duel.players[1].hp == 88.0, "Holding pulse cannot repeat damage before cooldown");

    // The same node as above, reset by fight(), so the pulse damage and cooldown are gone. Loadout
    // 0 is the pulse, 1 the aegis and 2 the burst.
    Duel& aegis = fight(links);
    aegis.loadouts[1] = 1;
    aegis.advance_player(1, pressing(&DuelCommand::ability), TICK, true);
    aegis.hurt(1, 14, 0);
    // Shield must remain after the hit of 14 while the hull is untouched, which shows that the
    // shield took it.
    list.check(aegis.players[1].hp == 100.0 && aegis.players[1].shield > 0.0, "Aegis protects the player");

    Duel& burst = fight(links);
    burst.loadouts[0] = 2;
    burst.advance_player(0, pressing(&DuelCommand::ability), TICK, true);
    list.check(burst.bullets.size() == 5, "Burst ability creates five power projectiles");
}

void check_match_flow(const DuelChecks::Links& links, Checklist& list) {
    Duel& duel = fight(links);
    for (int round = 0; round < 3; ++round) {
        // The wait after a round need not end on the fight screen, so it is set again before the
        // opponent is put at 0 hull. One step then scores the round.
        duel.screen = DuelScreen::fight;
        duel.players[1].hp = 0;
        duel.step(TICK);
        // Runs out the pause between rounds. The limit of 400 ticks ends the loop even if the
        // screen never changes, and the score check below then reports it.
        for (int tick = 0; tick < 400 && duel.screen == DuelScreen::round_over; ++tick) duel.step(TICK);
    }
    list.check(duel.screen == DuelScreen::match_over && duel.score == std::array<int, 2>{3, 0},
               "First-to-three match ends correctly");
    // On one computer a single request is enough: the match restarts at once with the countdown,
    // without waiting for a second player to agree.
    duel.request_rematch();
    list.check(duel.screen == DuelScreen::countdown && duel.score == std::array<int, 2>{0, 0} &&
                   duel.players[1].hp == 100.0,
               "Same-PC rematch resets health and score");

    Duel& overtime = fight(links);
    // Half a tick is left, so the next step runs the clock out while both hulls are still equal. A
    // winner of -1 means nobody, and neither score rises.
    overtime.round_time = TICK / 2;
    overtime.step(TICK);
    list.check(overtime.round_winner == -1 && overtime.score == std::array<int, 2>{0, 0},
               "Equal-health overtime is a draw");
}

void check_invites(Checklist& list) {
    // Covers IPv4, a host name and IPv6. The last contains colons itself, so the address and the
    // port must still be told apart after decoding.
    for (const char* address : {"127.0.0.1", "192.168.1.30", "runner-host.local", "2001:db8::1"}) {
        const Value target = Duel::parse_invite(Duel::make_invite(address, Duel::DEFAULT_PORT));
        const Value* read = target.get("address");
        const Value* port = target.get("port");
        list.check(read && read->as_string() == address && port && port->as_int() == Duel::DEFAULT_PORT,
                   std::string("Invite round-trip: ") + address);
    }
    // A refused invite comes back as an empty value. The three cases are a stray sign inside a
    // code, a web link and an overlong text.
    const bool refused = Duel::parse_invite("VK1-ab*d").size() == 0 &&
                         Duel::parse_invite("https://example.org/join").size() == 0 &&
                         Duel::parse_invite(std::string(400, 'a')).size() == 0;
    list.check(refused, "Malformed invites are rejected");
}

void check_connection_error(const DuelChecks::Links& links, Checklist& list) {
    Duel& duel = held_node(links);
    // The state of a joining client is set by hand, so no connection is attempted and only the
    // clean-up is tested.
    duel.screen = DuelScreen::connecting;
    duel.mode = DuelMode::client;
    duel.connection_error("Timed out. The host may need UDP reachability or a private VPN.");
    list.check(duel.screen == DuelScreen::disconnected && duel.mode == DuelMode::none,
               "Connection error closes networking cleanly");
}

// == The Home check ==

struct HomeRun {
    // Shared by the timer callbacks, which run after duel_home has returned. Each callback holds a
    // shared pointer, so the links, the list and the finish function live until the last step is
    // over.
    DuelChecks::Links links;
    Checklist list;
    std::function<void(Value)> finish;
};

// Needs the game to be in a scene tree, since the rest of the chain runs only from the tree's
// timer.
void after_frames(const DuelChecks::Links& links, std::function<void()> next) {
    if (links.game.tree()) links.game.tree()->create_timer(FRAME_WAIT, std::move(next));
}

void open_family(const DuelChecks::Links& links, bool coop) {
    links.screen = Screen::menu;
    if (coop)
        links.begin_coop();
    else
        links.begin_duel();
}

// Leaves the duel twice, first by mouse and then by controller, and calls next only after the
// second exit has had its frame wait. Duel and co-op share the Back button's rectangle, so one
// lookup serves both.
void home_family(const std::shared_ptr<HomeRun>& run, bool coop, std::function<void()> next) {
    const DuelChecks::Links& links = run->links;
    const std::string family = coop ? " (co-op)" : "";
    open_family(links, coop);
    const Rect2 back = Control::of(DuelScreens::CONTROLS, Id::menu_back).rect;
    InputEvent click{MouseButtonEvent{.button = 1, .pressed = true, .position = back.center()}};
    links.unhandled_input(click);
    // Checked straight after the click, before any frame passes: if the click also reached Home
    // underneath, the screen would already have changed from the menu.
    run->list.check(links.screen == Screen::menu && !links.duel,
                    "Back consumes the click before Home receives it" + family);
    after_frames(links, [run, coop, family, back, next] {
        const DuelChecks::Links& later = run->links;
        run->list.check(later.screen == Screen::menu && !later.game.find_child("Duel"),
                        "Mouse Back returns to Home rather than Galaxy Gates" + family);
        open_family(later, coop);
        // The button is found by its exact rectangle among the current focus targets, and its
        // position in that list becomes the focus index. If it is missing nothing is activated,
        // the duel stays open and the last check fails.
        const std::vector<Rect2> targets = FocusTargets::targets(*later.options);
        const auto found = std::find(targets.begin(), targets.end(), back);
        if (found != targets.end()) {
            later.options->focus.nav_index = static_cast<int>(found - targets.begin());
            FocusTargets::activate_focused(*later.options);
        }
        after_frames(later, [run, family, next] {
            run->list.check(
                run->links.screen == Screen::menu && !run->links.duel && !run->links.game.find_child("Duel"),
                "Controller Back returns to Home" + family);
            next();
        });
    });
}
}  // namespace

Value DuelChecks::duel_unit(const DuelChecks::Links& links) {
    Checklist list;
    check_players(links, list);
    check_dash_and_damage(links, list);
    check_shots(links, list);
    check_abilities(links, list);
    check_match_flow(links, list);
    check_invites(list);
    check_connection_error(links, list);
    close_node(links);
    return list.report();
}

// Any open duel is closed first and given a frame wait, so find_child cannot meet an old node. The
// plain duel runs before co-op, and the report goes to finish because the result is not ready when
// this returns.
void DuelChecks::duel_home(const DuelChecks::Links& links, std::function<void(Value)> finish) {
    close_node(links);
    auto run = std::make_shared<HomeRun>(HomeRun{links, {}, std::move(finish)});
    after_frames(links, [run] {
        home_family(run, false,
                    [run] { home_family(run, true, [run] { run->finish(run->list.report()); }); });
    });
}

Value DuelChecks::arena(const DuelChecks::Links& links, Checklist& list) {
    bool spawns_free = true, cover_holds = true, shots_stop = true;
    for (int map = 0; map < ArenaMaps::COUNT; ++map) {
        Duel& duel = fight(links, map);
        for (const DuelPlayer& player : duel.players) spawns_free = spawns_free && !duel.blocked(player.pos);
        const Rect2 wall = ArenaMaps::WALLS[static_cast<std::size_t>(map)][0];
        // Starts 30 left of the map's first wall at mid-height. A move of wall.w + 70 would end 40
        // beyond its far side, so a test of the end point alone would let the body through; it
        // must stop more than 14 short of the near edge.
        const Vec2 start{wall.x - 30, wall.y + wall.h / 2};
        cover_holds = cover_holds && duel.move_body(start, {wall.w + 70, 0}).x < wall.x - 14;
        duel.players[0].pos = start;
        // The opponent is parked far from the shot's line, so the shot has to be removed by the
        // wall and not by a hit.
        duel.players[1].pos = {1150, 590};
        duel.spawn_bullet(0, {1, 0}, DuelMatch::SHOT_POWER, false);
        duel.bullets.back().vel = {20000, 0};
        duel.update_bullets(TICK);
        shots_stop = shots_stop && duel.bullets.empty() && duel.players[1].hp == 100.0;
    }
    Duel& duel = fight(links, 0);
    Value::Array rotation{Value(static_cast<std::int64_t>(duel.current_map))};
    // The current map and 11 rotations give 12 entries, three turns through four maps. Neighbours
    // are compared over the whole list, so a map repeated where one turn meets the next is caught
    // too.
    for (int i = 0; i < 11; ++i) {
        duel.rotate_map();
        rotation.push_back(Value(static_cast<std::int64_t>(duel.current_map)));
    }
    std::set<std::int64_t> first_four;
    bool repeats = false;
    for (std::size_t i = 0; i < rotation.size(); ++i) {
        if (i < 4) first_four.insert(rotation[i].as_int());
        if (i > 0 && rotation[i].as_int() == rotation[i - 1].as_int()) repeats = true;
    }
    // The four names below all refer to the one node, and each fight() resets it. Each result is
    // therefore stored in a bool before the next map is opened.
    Duel& foundry = fight(links, 0);
    foundry.players[0].pos = {250, 380};
    foundry.apply_map_feature(0, 0.1);
    const bool impulse = foundry.players[0].pos.x > 250.0;
    Duel& tide = fight(links, 1);
    tide.arena_time = 2.0;
    tide.players[0].pos = {200, 185};
    tide.apply_map_feature(0, 0.1);
    const bool current = tide.players[0].pos.x > 200.0;
    Duel& orchard = fight(links, 2);
    orchard.players[0].pos = {640, 340};
    orchard.players[0].hp = 50;
    orchard.players[0].ability_cd = 4;
    orchard.apply_map_feature(0, 0.1);
    // One bloom heals 8, from 50 to 58, and takes 1.5 off the cooldown, from 4 to 2.5.
    const bool bloom = orchard.players[0].hp == 58.0 && orchard.players[0].ability_cd == 2.5;
    Duel& vault = fight(links, 3);
    vault.players[0].pos = {190, 235};
    vault.apply_map_feature(0, 0.1);
    // The rift carries the fighter from x 190 to the far side and must start its own wait.
    const bool rift = vault.players[0].pos.x > 1000.0 && vault.feature_cooldowns[0] > 0.0;
    list.check(spawns_free, "Duel spawns are clear of cover on every map");
    list.check(cover_holds, "Duel cover stops a fast body on every map");
    list.check(shots_stop, "Duel cover removes a 20000-per-second shot on every map");
    list.check(first_four.size() == 4 && !repeats, "Duel maps rotate through all four without repeats");
    list.check(impulse && current && bloom && rift, "Duel map features move, heal and link fighters");
    close_node(links);
    return Value(rotation);
}

void DuelChecks::menu_focus(const DuelChecks::Links& links, Checklist& list) {
    Duel& duel = held_node(links);
    duel.screen = DuelScreen::menu;
    duel.coop_mode.clear();
    // The map after the selected one, so picking it has to change the selection.
    const int wanted = (duel.selected_map + 1) % ArenaMaps::COUNT;
    const auto focus_on = [&](const Rect2& rect) {
        // Fetched anew on each call, because the first activation moves to the map screen and its
        // targets differ from the menu's.
        const std::vector<Rect2> targets = FocusTargets::targets(*links.options);
        const auto found = std::find(targets.begin(), targets.end(), rect);
        if (found == targets.end()) return false;
        links.options->focus.nav_index = static_cast<int>(found - targets.begin());
        FocusTargets::activate_focused(*links.options);
        return true;
    };
    const bool detail = focus_on(Control::of(DuelScreens::CONTROLS, Id::mode_detail).rect);
    // Read between the two activations, since picking a map returns the screen to the menu.
    const bool maps_opened = links.duel && links.duel->screen == DuelScreen::maps;
    const bool picked = focus_on(DuelScreens::map_card(wanted));
    list.check(detail && maps_opened && picked && links.duel->screen == DuelScreen::menu &&
                   links.duel->selected_map == wanted,
               "The duel menu's controller focus picks a map and returns to the menu");
    close_node(links);
}

void DuelChecks::round_history(const DuelChecks::Links& links, Checklist& list) {
    Duel& duel = fight(links);
    for (int i = 0; i < 400; ++i) duel.begin_round();
    list.check(duel.map_history.size() == DuelMatch::MAP_HISTORY_LIMIT,
               "400 duel rounds keep exactly 120 entries of map history");
    close_node(links);
}

void DuelChecks::rocket(const DuelChecks::Links& links, Checklist& list) {
    Duel& duel = fight(links);
    // The second seat fires, so an owner of 1 cannot be mistaken for the first seat's index 0.
    duel.advance_player(1, pressing(&DuelCommand::rocket), TICK, true);
    const bool marked = duel.bullets.size() == 1 && duel.bullets[0].rocket && duel.bullets[0].owner == 1;
    list.check(marked && duel.players[1].rocket_cd == DuelMatch::ROCKET_WAIT,
               "the duel rocket launches for the second seat and waits 8 seconds");
    close_node(links);
}

void DuelChecks::class_pairs(const DuelChecks::Links& links, Checklist& list) {
    Duel& duel = fight(links, 1);
    duel.class_ids = {"bulwark", "ghostrunner"};
    // fight() built two standard players, so the round begins again to give them the hull of the
    // new classes.
    duel.begin_round();
    duel.screen = DuelScreen::fight;
    duel.players[0].pos = duel.players[1].pos = {640, 380};
    duel.players[1].pos = {900, 380};
    // Six steps add up to 0.1 seconds. The Bulwark goes from 380 to 400, which is 200 a second,
    // and the Ghostrunner to 413.75, which is 337.5 a second.
    for (int i = 0; i < 6; ++i) {
        duel.advance_player(0, DuelCommand{.move = {0, 1}}, 0.1 / 6, true);
        duel.advance_player(1, DuelCommand{.move = {0, 1}}, 0.1 / 6, true);
    }
    const bool moved =
        std::abs(duel.players[0].pos.y - 400.0) < 1e-6 && std::abs(duel.players[1].pos.y - 413.75) < 1e-6;
    duel.advance_player(0, pressing(&DuelCommand::dash), TICK, true);
    duel.advance_player(1, pressing(&DuelCommand::dash), TICK, true);
    const bool dashes =
        std::abs(duel.players[0].dash_cd - 2.125) < 1e-9 && std::abs(duel.players[1].dash_cd - 1.19) < 1e-9;
    // The dash just made can leave the player immune, which would refuse the hit that tests the
    // armour.
    duel.players[0].immune = 0.0;
    duel.hurt(0, 20, 1);
    const bool armor = duel.players[0].hp == 134.0 && duel.players[1].max_hp == 70.0;
    list.check(moved && dashes && armor,
               "A Bulwark and a Ghostrunner duel with their own hull, speed, dash and armor");
    close_node(links);
}

void DuelChecks::tints_and_bloodrunner(const DuelChecks::Links& links, Checklist& list) {
    Duel& duel = fight(links);
    duel.bullet_styles = {"violet_rounds", "ember_rounds"};
    list.check(duel.tint_for(0) == "c9a4ff" && duel.tint_for(1) == "ff846b",
               "Duel shots take each slot's bullet style tint");
    duel.class_ids[0] = "bloodrunner";
    // The class is changed without a new round, so the hull is set by hand, low enough to leave
    // room for healing. Firing costs 2, from 60 to 58.
    duel.players[0].hp = 60;
    duel.advance_player(0, pressing(&DuelCommand::fire), TICK, true);
    const bool paid = duel.players[0].hp == 58.0 && duel.bullets.size() == 1;
    // With 1 hull left the target loses less than the 14 dealt, yet the shooter still gains 7,
    // from 58 to 65. The healing is not limited by the hull that the target had left.
    duel.players[1].hp = 1;
    duel.hurt(1, 14, 0);
    list.check(paid && duel.players[0].hp == 65.0,
               "A duel Bloodrunner pays hull to fire and heals on its hits");
    close_node(links);
}
