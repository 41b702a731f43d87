// The 60 Hz step of the world. Every countdown of a run advances only here, so every state
// other than "playing" freezes the run. The order is fixed: the ship moves before it fires
// (rounds start from the new position), enemies move before hazards and rounds are
// resolved, and waves are topped up only after all combat, so a room is cleared and
// announced in the very step its last enemy dies. Wherever a step can end the run, the
// step stops right there, so nothing later acts on a finished run.

#include "world/world_step.hpp"

#include <algorithm>
#include <cmath>

#include "world/ability_pulse.hpp"
#include "world/arena_bodies.hpp"
#include "world/arena_colors.hpp"
#include "world/damage_rewards.hpp"
#include "world/enemy_tick.hpp"
#include "world/machinery.hpp"
#include "world/particles.hpp"
#include "world/player_fire.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/step_context.hpp"
#include "world/upgrades.hpp"
#include "world/world.hpp"

namespace {
constexpr double DASH_SECONDS = 0.16;
constexpr double DASH_SPEED = 850.0;
constexpr double DASH_IMMUNITY = 0.22;
constexpr double SHAKE_DECAY = 22.0;  // per second
constexpr double FACING_DEAD_ZONE = 2.0;
constexpr double SHIELD_REGEN = 10.0;  // points per second before factors
constexpr double GATE_EXIT_X = 1165.0;
constexpr double GATE_EXIT_HALF_HEIGHT = 90.0;
constexpr double GATE_EXIT_Y = 380.0;

void count_down(double& timer, double amount) { timer = std::max(0.0, timer - amount); }

// The ship, the run and the step the world's turn acts in.
struct Step {
    World& world;
    Ship& ship;
    Run& run;
    StepContext& context;
};

bool in_play(const Step& g) { return !g.context.run_over(); }

void regenerate_shield(Step& g, double dt) {
    count_down(g.ship.shield_delay, dt);
    if (g.ship.shield_delay > 0.0) return;
    const double rate =
        SHIELD_REGEN * Upgrades::rig(g.run, Rig::recharge) * g.context.booster_factor("shd_b01");
    g.ship.shield = std::min(g.ship.max_shield, g.ship.shield + rate * dt);
}

void count_down_ship_timers(Step& g, double dt) {
    count_down(g.ship.invulnerable, dt);
    count_down(g.ship.fire_timer, dt);
    count_down(g.ship.dash_timer, dt);
    count_down(g.ship.pulse_timer, dt);
    count_down(g.ship.pulse_ring, dt);
    g.context.fade_effects(dt, SHAKE_DECAY * dt);
}

void start_dash(Step& g, Vec2 direction) {
    g.ship.dash_direction = direction.length_squared() > 0.0 ? direction.normalized() : g.ship.facing;
    g.ship.dash_left = DASH_SECONDS;
    g.ship.dash_timer = g.ship.dash_cooldown;
    g.ship.invulnerable = std::max(g.ship.invulnerable, DASH_IMMUNITY);
    g.context.sound("dash");
}

// Both moves slide along cover in small steps, so a dash cannot pass through it.
void move_ship(Step& g, Vec2 direction, double dt) {
    if (g.ship.dash_left > 0.0) {
        g.ship.player =
            ArenaBodies::move_player(g.world, g.ship.player, g.ship.dash_direction * DASH_SPEED * dt);
        count_down(g.ship.dash_left, dt);
        Particles::burst(g.world, g.context, g.ship.player, ArenaColors::CYAN, 2, 25.0);
        return;
    }
    g.ship.player = ArenaBodies::move_player(g.world, g.ship.player, direction * g.ship.move_speed * dt);
}

// Equipment, supplies, wingmen, enemies, hazards, deployables, rounds, particles and
// pickups, in that order; false as soon as one of them ended the run.
bool step_combat(Step& g, double dt, bool shooting) {
    g.context.equipment_tick(dt, shooting);
    if (!in_play(g)) return false;
    g.context.supplies_tick(dt);
    if (!in_play(g)) return false;
    g.context.wing_tick(dt);
    EnemyTick::update_enemies(g.world, g.ship, g.run, g.context, dt);
    if (!in_play(g)) return false;
    for (const double hit : g.context.hazards_tick(dt)) {
        DamageRewards::take_damage(g.world, g.ship, g.run, g.context, hit);
        if (!in_play(g)) return false;
    }
    AbilityPulse::update_deployables(g.world, g.ship, g.run, g.context, dt);
    if (!in_play(g)) return false;
    PlayerFire::update_bullets(g.world, g.ship, g.run, g.context, dt);
    if (!in_play(g)) return false;
    Particles::update(g.world, dt);
    DamageRewards::update_pickups(g.world, g.ship, g.run, g.context, dt);
    return in_play(g);
}

// Tops up the waves once the field and the queue are empty, or announces the clear; false
// when the clear ended the run (a Six Sectors victory).
bool drive_waves(Step& g, double dt) {
    if (!g.world.enemies.empty() || !g.world.wave_spawn_queue.empty()) return true;
    if (g.run.wave < g.run.waves_total) {
        g.run.wave_wait -= dt;
        if (g.run.wave_wait <= 0.0) {
            g.context.spawn_wave();
            g.run.wave_wait = WAVE_GAP_SECONDS;
        }
        return true;
    }
    if (!g.run.clear_announced) g.context.announce_level_clear();
    return in_play(g);
}

// While the level-clear action row is open it holds the ship in the room; that row does not
// exist yet, so it never holds it.
void leave_through_gate_exit(Step& g) {
    if (!g.context.gate_exit_open()) return;
    if (g.ship.player.x > GATE_EXIT_X && std::abs(g.ship.player.y - GATE_EXIT_Y) <= GATE_EXIT_HALF_HEIGHT)
        g.context.continue_sector();
}
}  // namespace

void step_world(World& world, Ship& ship, Run& run, StepContext& context, double dt,
                const ShipCommand& command) {
    Step g{world, ship, run, context};
    if (!in_play(g)) return;
    run.elapsed += dt;
    // Sliders push bodies; a live energy gate can end the run.
    Machinery::advance(world, run, ship, dt, context);
    if (!in_play(g)) return;
    regenerate_shield(g, dt);
    if (!run.level_paid) run.level_seconds += dt;
    count_down_ship_timers(g, dt);
    if ((command.aim_point - ship.player).length() > FACING_DEAD_ZONE)
        ship.facing = (command.aim_point - ship.player).normalized();
    const Vec2 direction = command.move.limit_length(1.0);
    const Vec2 start = ship.player;
    if (command.dash && ship.dash_timer <= 0.0) start_dash(g, direction);
    move_ship(g, direction, dt);
    ship.visual_move = (ship.player - start) / std::max(dt, 0.001);
    context.advance_trail(dt);
    if (command.fire && ship.fire_timer <= 0.0) PlayerFire::shoot(world, ship, run, context);
    if (!step_combat(g, dt, command.fire)) return;
    context.wave_pressure(dt);
    if (!drive_waves(g, dt)) return;
    context.jump_gate_tick();
    // While the room is cleared, the level-clear action row follows whether a pad is
    // connected, once that row exists.
    leave_through_gate_exit(g);
}
