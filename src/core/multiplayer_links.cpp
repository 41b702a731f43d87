/*
 * Builds the two bundles through which the duel node and its co-op session reach the game: parts
 * of the game object, plus callbacks that forward to its methods. The duel bundle contains the
 * co-op one, so a single call wires both. Building them runs no game operation; each callback acts
 * only when it is invoked. The callbacks capture the game object by reference, so it must outlive
 * both bundles.
 */
#include "core/multiplayer_links.hpp"

#include <memory>
#include <string>
#include <utility>

#include "core/main.hpp"

// The components behind unique_ptr are dereferenced here and in the nested `coop(g)`, so they must
// exist before this call. The options and crews nodes are passed without a dereference and may
// still be null.
Duel::Links MultiplayerLinks::duel(Main& g) {
    return {
        .profile = *g.cosmetics,
        .career = *g.pilot,
        .gates = *g.gates,
        .supplies = *g.supplies,
        .web_touch = *g.web_touch,
        .screen = g.state,
        .muted = g.muted,
        .options = g.prefs,
        .crews = g.public_crews,
        .display = g.services().display,
        .coop = coop(g),
        .native_touch_layout = [&g] { return g.native_touch_layout(); },
        .sound = [&g](std::string_view name) { g.sound(name); },
        .retire_relay =
            [&g](std::shared_ptr<WebSocketConnection> socket) { g.retire_relay(std::move(socket)); },
        .apply_run_exit = [&g] { return g.apply_run_exit(); },
        .finish_verification = [&g](int code) { g.finish_verification(code); },
    };
}

// `store_in_use` comes from `run_save`, which may point at either store, while `solo_store` asks
// for the solo one at each call and returns a pointer that does not own it. `start_run` fixes the
// seed argument at -1 and leaves mode and difficulty to the session. `restore_run` passes on the
// false that means the snapshot failed its check and the game is untouched.
Coop::Links MultiplayerLinks::coop(Main& g) {
    return {
        .run = g.run,
        .ship = g.ship,
        .world = g.world,
        .rng = g.rng,
        .screen = g.state,
        .profile = *g.cosmetics,
        .hangar = *g.hangar,
        .supplies = *g.supplies,
        .gates = *g.gates,
        .career = *g.pilot,
        .banner = g.banner,
        .banner_time = g.banner_time,
        .store_in_use = g.run_save,
        .resume_data = g.resume_data,
        .coop_resume_data = g.coop_resume_data,
        .solo_store = [&g] { return g.run_save_store.get(); },
        .start_run = [&g](std::optional<RunMode> mode,
                          const std::string& difficulty) { g.start_run(-1, mode, difficulty); },
        .snapshot_run = [&g] { return g.checkpoint(); },
        .restore_run = [&g](const Value& snapshot) { return g.restore_checkpoint(snapshot); },
        .make_room = [&g] { g.make_room(); },
        .step_world = [&g](double dt, Vec2 move, Vec2 aim_point, bool fire,
                           bool dash) { g.step_world(dt, move, aim_point, fire, dash); },
        .shoot_player = [&g] { g.shoot_player(); },
        .activate_pulse = [&g] { g.activate_pulse(); },
        .take_damage = [&g](double amount) { g.take_damage(amount); },
        .update_pickups = [&g](double dt) { g.update_pickups(dt); },
        .update_particles = [&g](double dt) { g.update_particles(dt); },
        .emit_particles = [&g](Vec2 pos, Color colour, int count,
                               double speed) { g.emit_particles(pos, colour, count, speed); },
        .spawn_shard_flow = [&g](Vec2 origin, int amount) { g.spawn_shard_flow(origin, amount); },
        .record_model_progress = [&g](bool banked) { g.record_model_progress(banked); },
        .show_banner = [&g](std::string text, double seconds) { g.show_banner(std::move(text), seconds); },
        .sound = [&g](std::string_view name) { g.sound(name); },
        .finish_verification = [&g](int code) { g.finish_verification(code); },
        .spawn_enemy = [&g](EnemyKind kind, Vec2 position) -> Enemy& {
            // The lambda spells out `Enemy&` because a deduced return type would drop the
            // reference and yield a copy, so changes would miss the world's record. The archetype
            // stays at its default of -1.
            return g.spawn_enemy(kind, position);
        },
        .defeat_enemy = [&g](int index) { g.defeat_enemy(index); },
        .open_saved_upgrades = [&g] { g.open_upgrades(false); },
        .reroll_upgrades = [&g] { return g.reroll_upgrades(); },
        .choose_upgrade = [&g](int index) { g.choose_upgrade(index); },
        .settle_level = [&g] { g.settle_level(); },
        .extract_run = [&g] { return g.extract_run(); },
    };
}
