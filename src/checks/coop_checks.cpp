/*
 * Exercises co-op on the live Main object, from the mode menu to runs with both ships in play.
 * `mode_select` works the menu, partly through real input events, and returns its own report,
 * while the other public checks add their lines to the caller's checklist. A scenario opens a new
 * node with `open_coop`, or with `open_run` for a started run in an emptied arena, moves it on by
 * explicit steps and closes it again. A Duel reference is therefore good only until the next
 * `close_node`, which `open_coop` also calls first.
 */
#include "checks/coop_checks.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "core/main.hpp"
#include "input/focus_targets.hpp"
#include "input/preferences.hpp"
#include "multiplayer/duel.hpp"
#include "presentation/duel_screens.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "world/machinery.hpp"
#include "world/run_save.hpp"

namespace {
using Control = DuelScreens::Control;
using Id = DuelScreens::Id;

// Does nothing when no node is open, so it can be called whatever the previous check left behind.
void close_node(Main& g) {
    if (g.duel) g.end_duel();
}

// Home's co-op entry on `difficulty`, the node's own tick held.
Duel& open_coop(Main& g, const std::string& difficulty) {
    close_node(g);
    g.state = Screen::menu;
    // Chosen before `begin_coop`, because the new node takes its difficulty from Home's selection.
    g.select_difficulty(difficulty);
    g.begin_coop();
    // With its own tick held, the node advances only by the steps a check makes, which the exact
    // positions and hull figures below depend on.
    g.duel->test_manual = true;
    return *g.duel;
}

// Sends the click through the game's input path at the centre of the control's rectangle, taken
// from the CONTROLS table, so a control that moves in the table is still hit.
void click(Main& g, Id id) {
    InputEvent event{MouseButtonEvent{
        .button = 1, .pressed = true, .position = Control::of(DuelScreens::CONTROLS, id).rect.center()}};
    g.unhandled_input(event);
}

void press(Main& g, int logical) {
    InputEvent event{KeyEvent{.logical = logical, .pressed = true}};
    g.unhandled_input(event);
}

// Finds the control among the focus targets by an exactly equal rectangle, makes its index the
// focused one and activates it. Returns false, with nothing activated, when the control is not
// among the targets.
bool focus_on(Main& g, Id id) {
    const Rect2 rect = Control::of(DuelScreens::CONTROLS, id).rect;
    const std::vector<Rect2> targets = FocusTargets::targets(*g.prefs);
    const auto found = std::find(targets.begin(), targets.end(), rect);
    if (found == targets.end()) return false;
    g.prefs->focus.nav_index = static_cast<int>(found - targets.begin());
    FocusTargets::activate_focused(*g.prefs);
    return true;
}

// A local Normal Endless co-op run in an open arena of room 1: no enemies, cover or waves,
// the host at (400, 300) and the guest at (400, 500), both facing right.
Duel& open_run(Main& g, std::string_view run_class = "standard") {
    Duel& duel = open_coop(g, "normal");
    duel.coop_mode = "endless";
    // The run takes the profile's class; the profile keeps its own choice.
    const std::string kept = g.cosmetics->equipped["class"];
    g.cosmetics->equipped["class"] = std::string(run_class);
    duel.start_local();
    g.cosmetics->equipped["class"] = kept;
    // Emptied after the start, so that nothing the start put into the arena is left to disturb the
    // figures.
    g.world.enemies.clear();
    g.world.bullets.clear();
    g.world.walls.clear();
    g.world.hazards.clear();
    g.world.wave_spawn_queue.clear();
    // Far longer than any scenario here plays, so no wave arrives in the middle of one.
    g.run.wave_wait = 999.0;
    g.ship.player = {400, 300};
    g.ship.facing = {1, 0};
    duel.coop.guest.pos = {400, 500};
    return duel;
}

bool near(double a, double b, double within = 1e-6) { return std::abs(a - b) <= within; }

// Plants a saved Endless run on Nightmare, opens co-op with Home on Normal, and puts the real
// saved data back afterwards.
void check_saved_run_difficulty(Main& g, Checklist& list) {
    const Value held = g.coop_resume_data;
    g.coop_resume_data = Value(Value::Dictionary{});
    g.coop_resume_data.set("run_mode", Value(std::string("endless")));
    g.coop_resume_data.set("run_difficulty", Value(std::string("nightmare")));
    const Duel& duel = open_coop(g, "normal");
    // The mode's name carries the difficulty: had the saved run decided, it would read
    // "nightmare_endless".
    list.check(duel.coop_mode == "endless",
               "A saved Nightmare co-op run leaves Home's Normal deciding the difficulty");
    g.coop_resume_data = held;
    close_node(g);
}

void check_families(Main& g, Checklist& list) {
    constexpr const char* FAMILIES[] = {"duel", "normal co-op", "nightmare co-op"};
    // In the order of the numbers `mode_family` returns: 0 duel, 1 normal co-op, 2 nightmare
    // co-op.
    constexpr Id BUTTONS[] = {Id::mode_duel, Id::mode_normal, Id::mode_nightmare};
    Duel& duel = open_coop(g, "normal");
    for (int family = 0; family < 3; ++family) {
        click(g, BUTTONS[family]);
        const bool by_mouse = duel.mode_family() == family;
        // Goes back to the duel family, so that for the co-op families the focus test cannot pass
        // on what the mouse click left.
        click(g, Id::mode_duel);
        const bool focused = focus_on(g, BUTTONS[family]) && duel.mode_family() == family;
        list.check(by_mouse && focused,
                   std::string("The ") + FAMILIES[family] + " family by mouse and by pad focus");
    }
    // Starting from family 0, three presses must give 1, 2 and 0 again, which is step % 3.
    click(g, Id::mode_duel);
    bool cycled = true;
    for (int step = 1; step <= 3; ++step) {
        press(g, 'g');
        cycled = cycled && duel.mode_family() == step % 3;
    }
    list.check(cycled, "G cycles duel, normal co-op and nightmare co-op");
    close_node(g);
}

void check_local_starts(Main& g, Checklist& list) {
    struct Start {
        const char* mode;
        RunMode run_mode;
        const char* difficulty;
    };
    // The "nightmare_" prefix changes only the difficulty; the rest of the name sets the run's
    // length. Home stays on Normal throughout, so the mode alone has to bring Nightmare.
    constexpr Start STARTS[] = {{"endless", RunMode::endless, "normal"},
                                {"classic", RunMode::classic, "normal"},
                                {"nightmare_endless", RunMode::endless, "nightmare"},
                                {"nightmare_classic", RunMode::classic, "nightmare"}};
    for (const Start& start : STARTS) {
        Duel& duel = open_coop(g, "normal");
        duel.coop_mode = start.mode;
        duel.start_local();
        // Read before `stop`, which ends the run and returns the game to the duel screen.
        const bool started = g.coop_active() && g.state == Screen::playing &&
                             g.run.run_mode == start.run_mode && g.run.run_difficulty == start.difficulty &&
                             g.run.room == 1;
        duel.coop.stop();
        list.check(started && !g.coop_active() && g.state == Screen::duel,
                   std::string("A local ") + start.mode +
                       " co-op run starts with its length and difficulty and stops");
        close_node(g);
    }
}

void check_duel_detail(Main& g, Checklist& list) {
    Duel& duel = open_coop(g, "normal");
    // The node was opened for co-op, so the duel family has to be chosen before its detail button
    // is tried.
    click(g, Id::mode_duel);
    click(g, Id::mode_detail);
    list.check(duel.screen == DuelScreen::maps, "The duel family's detail button opens the map picker");
    close_node(g);
}

void check_guest_cannot_choose(Main& g, Checklist& list) {
    Duel& duel = open_coop(g, "normal");
    // Only the role is set, without a link; that is enough for the node to refuse the choices.
    duel.mode = DuelMode::client;
    const std::string before = duel.coop_mode;
    const bool refused = !duel.select_mode_family(2) && !duel.select_mode_family(0);
    duel.cycle_coop_mode();
    duel.activate_mode_detail();
    list.check(refused && duel.coop_mode == before,
               "A guest cannot change the mode family or the run length");
    // Takes the borrowed role back before the node is closed.
    duel.mode = DuelMode::none;
    close_node(g);
}

void check_focus_targets(Main& g, Checklist& list) {
    open_coop(g, "normal");
    const std::vector<Rect2> targets = FocusTargets::targets(*g.prefs);
    // An empty list counts as a failure; otherwise the pair loop would have nothing to compare and
    // the check would pass.
    bool apart = !targets.empty();
    for (std::size_t i = 0; i < targets.size(); ++i)
        for (std::size_t j = i + 1; j < targets.size(); ++j)
            apart = apart && !targets[i].intersects(targets[j]);
    list.check(apart, "The duel menu's focus targets do not overlap");
    close_node(g);
}
}  // namespace

Value CoopChecks::mode_select(Main& g) {
    Checklist list;
    // `open_coop` overwrites Home's difficulty each time, so the player's choice is kept here and
    // selected again at the end.
    const std::string chosen = g.selected_difficulty;
    check_saved_run_difficulty(g, list);
    check_families(g, list);
    check_local_starts(g, list);
    check_duel_detail(g, list);
    check_guest_cannot_choose(g, list);
    check_focus_targets(g, list);
    g.select_difficulty(chosen);
    g.state = Screen::menu;
    return list.report();
}

void CoopChecks::chosen_difficulty(Main& g, Checklist& list) {
    Duel& duel = open_coop(g, "nightmare");
    duel.start_local();
    // Read before the node closes, because closing it ends the run.
    const bool nightmare =
        g.coop_active() && g.run.run_mode == RunMode::endless && g.run.run_difficulty == "nightmare";
    close_node(g);
    list.check(nightmare, "A co-op run from Home on Nightmare is an Endless run on Nightmare");
}

void CoopChecks::class_link(Main& g, Checklist& list) {
    Duel& duel = open_run(g, "ghostrunner");
    // From x = 400, a step of 0.1 seconds at 330.75 units a second ends at 433.075. The guest must
    // reach the same x although only the host's profile holds the class.
    const DuelCommand right{.move = {1, 0}, .aim = {1, 0}};
    duel.coop.step(0.1, right, right);
    list.check(
        g.ship.max_hull == 70.0 && near(g.ship.player.x, 433.075) && near(duel.coop.guest.pos.x, 433.075),
        "The host's Ghostrunner class moves both co-op ships at its speed");
    close_node(g);
}

void CoopChecks::bloodrunner(Main& g, Checklist& list) {
    Duel& duel = open_run(g, "bloodrunner");
    // Set after the start, so the cost is taken from a known hull: two shots at 2 points each
    // leave 100 - 4 = 96.
    g.ship.hull = g.ship.max_hull = 100.0;
    const DuelCommand firing{.aim = {1, 0}, .fire = true};
    duel.coop.step(1.0 / 60.0, firing, firing);
    std::size_t guest_rounds = 0;
    for (const Bullet& bullet : g.world.bullets) guest_rounds += bullet.coop_owner == 1 ? 1 : 0;
    list.check(near(g.ship.hull, 96.0) && g.world.bullets.size() == 2 && guest_rounds == 1,
               "A Bloodrunner host and its guest each pay 2 of the shared hull per shot");
    close_node(g);
}

void CoopChecks::guest_missiles(Main& g, Checklist& list) {
    Duel& duel = open_run(g);
    // Written to the run's own loadout after the start, so the profile's equipment stays as it is.
    g.run.run_loadout.set("launcher", Value(std::string("launcher_homing")));
    g.run.run_loadout.set("cpu", Value(std::string("cpu_rocket")));
    g.run.run_loadout.set("drones", Value(std::string("drone_none")));
    // Makes the host's launcher due at once, so one step is enough for both ships.
    g.ship.rocket_timer = 0.0;
    g.ship.invulnerable = 999.0;
    Enemy& enemy = g.spawn_enemy(EnemyKind::chaser, g.ship.player + Vec2{220, 0});
    enemy.hp = enemy.max_hp = 5000;
    // Neither player fires, so rockets among the bullets come from the chip and not from a
    // trigger.
    duel.coop.step(1.0 / 60.0, DuelMatch::neutral_command(), DuelMatch::neutral_command());
    bool guest_rocket = false, host_rocket = false;
    for (const Bullet& bullet : g.world.bullets) {
        if (!bullet.rocket) continue;
        if (bullet.coop_owner == 1)
            guest_rocket = bullet.tint == duel.bullet_color_for(1).to_hex();
        else
            host_rocket = true;
    }
    // The guest's rocket timer is optional, and an empty one counts as 0, meaning nothing was
    // launched. The facing must still be (1, 0), so the launch did not turn the host.
    list.check(guest_rocket && host_rocket && duel.coop.guest.rocket.value_or(0.0) > 0.0 &&
                   g.ship.rocket_timer > 0.0 && g.ship.facing == Vec2(1, 0),
               "The rocket chip launches homing missiles for both co-op ships, the guest's in its colour");
    close_node(g);
}

void CoopChecks::guest_ammunition(Main& g, Checklist& list) {
    Duel& duel = open_run(g);
    g.run.run_loadout.set("ammo", Value(std::string("mcb25")));
    g.supplies->stock["mcb25"] = 20;
    g.supplies->stock["ucb100"] = 20;
    DuelCommand firing{.aim = {1, 0}, .fire = true};
    // Index 4 is ucb100, while the run's loadout holds mcb25, so the two players' choices differ.
    firing.ammo = 4;
    duel.coop.step(1.0 / 60.0, DuelMatch::neutral_command(), firing);
    // The host's command is neutral, so the first bullet is the guest's. It must carry four times
    // the ship's damage and take one unit from the shared stock, 20 to 19, with mcb25 left at 20.
    const Bullet* round = g.world.bullets.empty() ? nullptr : &g.world.bullets.front();
    list.check(duel.coop.guest.ammo == "ucb100" && g.supplies->combat_ammo() == "mcb25" &&
                   g.supplies->stock["ucb100"] == 19 && g.supplies->stock["mcb25"] == 20 && round &&
                   near(round->damage, g.ship.damage * 4.0),
               "The co-op guest fires its own ammunition from the shared stock");
    close_node(g);
}

void CoopChecks::guest_collision(Main& g, Checklist& list) {
    Duel& duel = open_run(g);
    g.ship.invulnerable = 999.0;
    Enemy& blocker = g.spawn_enemy(EnemyKind::chaser, duel.coop.guest.pos + Vec2{120, 0});
    blocker.hp = blocker.max_hp = 5000;
    // A copy, since the chaser may move during the steps; the guest has to get past the place
    // where it stood at first.
    const Vec2 enemy_at = blocker.pos;
    const Vec2 host = g.ship.player;
    const DuelCommand dash{.move = {1, 0}, .aim = {1, 0}, .dash = true};
    // The dash is asked for on the first of 18 steps only, 0.3 seconds in all; the others just
    // hold the movement to the right.
    for (int i = 0; i < 18; ++i)
        duel.coop.step(1.0 / 60.0, DuelMatch::neutral_command(), i == 0 ? dash : DuelCommand{.move = {1, 0}});
    list.check(duel.coop.guest.pos.x > enemy_at.x && g.ship.player == host,
               "A dashing co-op guest passes through an enemy while the host holds still");
    g.world.enemies.clear();
    // Placed exactly on the guest, where a shot that starts ahead of the ship could miss it.
    Enemy& target = g.spawn_enemy(EnemyKind::charger, duel.coop.guest.pos);
    target.hp = target.max_hp = 5000;
    // The target is looked up by id after the steps, as a reference into the enemy list may not
    // outlive them.
    const RecordId id = target.id;
    // Clears the guest's wait between shots, so it can fire in these three steps.
    duel.coop.guest.fire = 0.0;
    for (int i = 0; i < 3; ++i)
        duel.coop.step(1.0 / 60.0, DuelMatch::neutral_command(), DuelCommand{.aim = {1, 0}, .fire = true});
    const Enemy* hit = g.world.find_enemy(id);
    list.check(hit && hit->hp < hit->max_hp, "A shot of a co-op guest overlapping an enemy damages it");
    close_node(g);
}

void CoopChecks::geometry(Main& g, Checklist& list) {
    Duel& duel = open_run(g);
    ArenaMover gate;
    gate.kind = MoverKind::gate;
    gate.pos = {760, 500};
    gate.end = {1080, 500};
    gate.period = 7;
    g.world.arena_movers = {gate};
    // Halfway along the gate, which runs from x = 760 to 1080, while the host stands away from it
    // at (400, 300). Hull lost here is lost through the guest.
    duel.coop.guest.pos = {920, 500};
    // Returns the hull lost in one pass at a fixed moment. Clock, protection and shield are set
    // anew for each call, so that standing and dashing differ only in `dash_left`; a shield left
    // up could absorb the burn. The time step is 0, so the pass itself adds no time.
    const auto burned = [&](double dash_left) {
        g.run.arena_clock = 1.3;
        g.ship.invulnerable = 0.0;
        g.ship.shield = 0.0;
        duel.coop.guest.dash_left = dash_left;
        const double before = g.ship.hull;
        Machinery::advance(g.world, g.run, g.ship, 0.0, g.step_context());
        return before - g.ship.hull;
    };
    const double standing = burned(0.0);
    list.check(standing > 0.0 && burned(0.1) == 0.0,
               "A live energy gate burns the shared hull through a co-op guest on it, never a dashing one");
    g.run.room = 2;
    // Replaces the hand-made gate with the movers of room 2, the first of which is used as the
    // slider.
    Machinery::configure(g.world, g.run, g.boss_level());
    const Rect2 box = Machinery::slider_rect(g.run, g.world.arena_movers.at(0));
    duel.coop.guest.pos = box.center();
    g.ship.invulnerable = 999.0;
    Machinery::advance(g.world, g.run, g.ship, 0.0, g.step_context());
    // The guest starts at the centre, and being outside the box grown by 15 means it was pushed
    // clear of the edge, not just onto it.
    list.check(!box.grown(15).contains(duel.coop.guest.pos),
               "A slider pushes the co-op guest out of its box");
    close_node(g);
}

void CoopChecks::restart_cycle(Main& g, Checklist& list) {
    bool clean = true;
    for (int cycle = 0; cycle < 20; ++cycle) {
        Duel& duel = open_run(g);
        // An enemy and shots from both ships give every cycle something that `stop` has to clear
        // away.
        g.spawn_enemy(EnemyKind::chaser, {800, 300});
        duel.coop.step(1.0 / 60.0, DuelCommand{.fire = true}, DuelCommand{.fire = true});
        duel.new_match();
        // Each cycle has a new node: its first run has id 1 and the restart makes it 2, so a
        // higher number would mean the count had carried over.
        clean = clean && duel.coop.run_id == 2 && g.run.room == 1;
        duel.coop.stop();
        // Compares pointers: after the stop the game must be using its own run save store again.
        clean = clean && g.world.enemies.empty() && g.world.bullets.empty() && g.world.particles.empty() &&
                g.run_save == g.run_save_store.get();
        close_node(g);
    }
    list.check(clean && !g.duel, "Twenty co-op runs started, restarted and stopped leave nothing behind");
}
