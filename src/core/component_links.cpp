/*
 * Builds the bundles through which the game's parts reach one another and the state held in Main.
 * Plain references are bound when a bundle is built, so the parts dereferenced there must already
 * exist; gates and hangar name each other, so both have to be made before either is linked. The
 * lambdas look into Main only when called and therefore see the current screen, duel and clock.
 * They capture Main by reference, so it must outlive the parts that keep them.
 */
#include "core/component_links.hpp"

#include <utility>

#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "multiplayer/duel.hpp"
#include "online/leaderboard.hpp"
#include "presentation/screen_table.hpp"
#include "sectors/galaxy_gates.hpp"
#include "world/run_save.hpp"

// The show_ callbacks for screens only assign the state, while open_gate_screen goes to the screen
// object. in_run is wider than holds_run: it stays true on the dead and won screens. solo_store
// fetches its pointer on each call, so a store replaced later is picked up.
GalaxyGates::Links ComponentLinks::gates(Main& g) {
    return {
        .profile = *g.cosmetics,
        .run = g.run,
        .ship = g.ship,
        .world = g.world,
        .hangar = *g.hangar,
        .supplies = *g.supplies,
        .career = *g.pilot,
        .rng = g.rng,
        .store_in_use = g.run_save,
        .resume_data = g.resume_data,
        .solo_store = [&g] { return g.run_save_store.get(); },
        .clock = [&g] { return g.clock_time; },
        .holds_run = [&g] { return holds_run(g.state); },
        .in_run = [&g] { return holds_run(g.state) || g.state == Screen::dead || g.state == Screen::won; },
        .won = [&g] { return g.state == Screen::won; },
        .show_gates = [&g] { g.state = Screen::gates; },
        .show_home = [&g] { g.state = Screen::menu; },
        .show_play = [&g] { g.state = Screen::playing; },
        .show_death = [&g] { g.state = Screen::dead; },
        .show_win = [&g] { g.state = Screen::won; },
        .open_gate_screen = [&g] { g.screens->gate_screen().open(); },
        .start_run = [&g] { g.start_run(-1, RunMode::endless, "normal"); },
        .snapshot_run = [&g] { return g.checkpoint(); },
        .restore_run = [&g](const Value& snapshot) { return g.restore_checkpoint(snapshot); },
        .spawn_enemy = [&g](EnemyKind kind, Vec2 position) -> Enemy& {
            // The declared return type matters: without it the lambda would return a copy, and
            // changes made by the caller would miss the enemy in the world.
            return g.spawn_enemy(kind, position);
        },
        .pump_wave_spawns = [&g] { g.pump_wave_spawns(); },
        .inside_wall = [&g](Vec2 point, double radius) { return g.inside_wall(point, radius); },
        .show_banner = [&g](std::string text, double seconds) { g.show_banner(std::move(text), seconds); },
        .show_notice = [&g](const std::string& text) { g.show_notice(text); },
        .sound = [&g](std::string_view name) { g.sound(name); },
        .shared_over_health = [&g]() -> std::optional<double> {
            // Empty means that this player is not a co-op guest, which keeps it apart from a real
            // value of zero.
            if (!g.coop_guest()) return std::nullopt;
            return g.duel->coop.remote_over_health;
        },
    };
}

// step_context also names its reference type, so the hangar works on the game's own context and
// not on a copy.
Hangar::Links ComponentLinks::hangar(Main& g) {
    return {
        .profile = *g.cosmetics,
        .run = g.run,
        .ship = g.ship,
        .world = g.world,
        .supplies = *g.supplies,
        .career = *g.pilot,
        .star_map = *g.star_map,
        .crew = *g.crew,
        .gates = *g.gates,
        .clock = [&g] { return g.clock_time; },
        .step_context = [&g]() -> StepContext& { return g.step_context(); },
        .playing = [&g] { return g.state == Screen::playing; },
        .coop_active = [&g] { return g.coop_active(); },
        .room_cleared = [&g] { return g.room_cleared(); },
    };
}

Supplies::Links ComponentLinks::supplies(Main& g) {
    return {
        .profile = *g.cosmetics,
        .run = g.run,
        .ship = g.ship,
        .world = g.world,
        .clock = [&g] { return g.clock_time; },
        .playing = [&g] { return g.state == Screen::playing; },
        .run_notice = [&g](std::string text) { g.set_reroll_notice(std::move(text)); },
        .coop_guest = [&g] { return g.coop_guest(); },
        .shared_stock = [&g]() -> const Value* {
            // The two co-op links differ in reach: the shared stock is offered to a guest only,
            // the guest's ammo to either side of an active co-op. Both give null otherwise, and
            // g.duel is touched only after that test.
            return g.coop_guest() ? &g.duel->coop.team_ammo_stock : nullptr;
        },
        .guest_ammo = [&g]() -> std::string* { return g.coop_active() ? &g.duel->coop.guest.ammo : nullptr; },
    };
}

Crew::Links ComponentLinks::crew(Main& g) {
    return {
        .profile = *g.cosmetics,
        .career = *g.pilot,
        .gates = *g.gates,
        .run = g.run,
        .ship = g.ship,
        .world = g.world,
        .navigation = *g.unit_navigation,
        .step_context = [&g]() -> StepContext& { return g.step_context(); },
    };
}

PilotCareer::Links ComponentLinks::career(Main& g) {
    return {
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .supplies = *g.supplies,
        .run = g.run,
        .gates = *g.gates,
        .gate_factor = [&g] { return g.gate_factor(); },
        .in_duel = [&g] { return g.state == Screen::duel; },
        .team_progress =
            [&g](const Value& changes) {
                // Only the host's side of a co-op records progress for the team; for a guest or a
                // solo pilot the changes go no further here.
                if (g.coop_active() && !g.coop_guest()) g.duel->coop.record_pilot_progress(changes);
            },
    };
}

PilotSkills::LogSources ComponentLinks::skill_logs(const Main& g) { return {*g.hangar, *g.pilot, *g.gates}; }

// The gates go in as a pointer, so a missing one is passed on as null, while the parts before it
// are dereferenced and must exist.
PilotProfile::Own ComponentLinks::pilot_profile(const Main& g) {
    return {*g.cosmetics, *g.pilot, *g.hangar, g.gates.get(), g.public_crews};
}

PilotSkills::Account ComponentLinks::skill_account(Main& g) {
    return {
        .career = *g.pilot,
        .profile = *g.cosmetics,
        .logs = skill_logs(g),
        .tell =
            [&g](std::string text) {
                // The leaderboard is looked up at each message, so one added later still receives
                // them; with none, the text is dropped.
                if (g.leaderboard) g.leaderboard->status = std::move(text);
            },
    };
}
