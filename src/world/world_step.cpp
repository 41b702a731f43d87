// The 60 Hz step of the world. Every countdown of a run advances only here, so every state
// other than "playing" freezes the run. The order is fixed: the ship moves before it fires
// (rounds start from the new position), enemies move before hazards and rounds are
// resolved, and waves are topped up only after all combat, so a room is cleared and
// announced in the very step its last enemy dies. Wherever a step can end the run, the
// step stops right there, so nothing later acts on a finished run.

#include <algorithm>
#include <cmath>

#include "world/arena_bodies.hpp"
#include "world/machinery.hpp"
#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "enemies/enemy_roster.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"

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

void regenerate_shield(Main& g, double dt) {
    count_down(g.ship.shield_delay, dt);
    if (g.ship.shield_delay > 0.0) return;
    const double rate = SHIELD_REGEN * g.rig("recharge") * g.supplies->booster_factor("shd_b01");
    g.ship.shield = std::min(g.ship.max_shield, g.ship.shield + rate * dt);
}

void count_down_ship_timers(Main& g, double dt) {
    count_down(g.ship.invulnerable, dt);
    count_down(g.ship.fire_timer, dt);
    count_down(g.ship.dash_timer, dt);
    count_down(g.shake, SHAKE_DECAY * dt);
    count_down(g.hit_flash, dt);
    count_down(g.ship.pulse_timer, dt);
    count_down(g.ship.pulse_ring, dt);
    count_down(g.banner_time, dt);
}

void start_dash(Main& g, Vec2 direction) {
    g.ship.dash_direction = direction.length_squared() > 0.0 ? direction.normalized() : g.ship.facing;
    g.ship.dash_left = DASH_SECONDS;
    g.ship.dash_timer = g.ship.dash_cooldown;
    g.ship.invulnerable = std::max(g.ship.invulnerable, DASH_IMMUNITY);
    g.sound("dash");
}

// Both moves slide along cover in small steps, so a dash cannot pass through it.
void move_ship(Main& g, Vec2 direction, double dt) {
    if (g.ship.dash_left > 0.0) {
        g.ship.player =
            ArenaBodies::move_player(g.world, g.ship.player, g.ship.dash_direction * DASH_SPEED * dt);
        count_down(g.ship.dash_left, dt);
        g.emit_particles(g.ship.player, Main::CYAN, 2, 25.0);
        return;
    }
    g.ship.player = ArenaBodies::move_player(g.world, g.ship.player, direction * g.ship.move_speed * dt);
}

bool in_play(const Main& g) { return g.state == Screen::playing; }

// Equipment, supplies, wingmen, enemies, hazards, deployables, rounds, particles and
// pickups, in that order; false as soon as one of them ended the run.
bool step_combat(Main& g, double dt, bool shooting) {
    g.hangar->tick(dt, shooting);
    if (!in_play(g)) return false;
    g.supplies->tick(dt);
    if (!in_play(g)) return false;
    // The co-op guest's wing records come from the host's snapshots.
    if (!g.coop_guest()) g.crew->tick(dt);
    g.update_enemies(dt);
    if (!in_play(g)) return false;
    for (const double hit : g.roster->update_hazards(g, dt)) {
        g.take_damage(hit);
        if (!in_play(g)) return false;
    }
    g.update_deployables(dt);
    if (!in_play(g)) return false;
    g.update_bullets(dt);
    if (!in_play(g)) return false;
    g.update_particles(dt);
    g.update_pickups(dt);
    return in_play(g);
}

// Tops up the waves once the field and the queue are empty, or announces the clear; false
// when the clear ended the run (a Six Sectors victory).
bool drive_waves(Main& g, double dt) {
    if (!g.world.enemies.empty() || !g.world.wave_spawn_queue.empty()) return true;
    if (g.run.wave < g.run.waves_total) {
        g.run.wave_wait -= dt;
        if (g.run.wave_wait <= 0.0) {
            g.spawn_wave();
            g.run.wave_wait = Main::WAVE_GAP;
        }
        return true;
    }
    if (!g.run.clear_announced) g.announce_level_clear();
    return in_play(g);
}

// While the level-clear action row is open it holds the ship in the room; that row does not
// exist yet, so it never holds it.
void leave_through_gate_exit(Main& g) {
    if (!g.gates->active() || !g.room_cleared()) return;
    if (g.ship.player.x > GATE_EXIT_X && std::abs(g.ship.player.y - GATE_EXIT_Y) <= GATE_EXIT_HALF_HEIGHT)
        g.continue_sector();
}
}  // namespace

void Main::step_world(double dt, Vec2 move, Vec2 aim_point, bool fire, bool dash) {
    if (state != Screen::playing) return;
    run.elapsed += dt;
    // Sliders push bodies; a live energy gate can end the run.
    StepContext context = step_context();
    Machinery::advance(world, run, ship, dt, context);
    if (!in_play(*this)) return;
    regenerate_shield(*this, dt);
    if (!run.level_paid) run.level_seconds += dt;
    count_down_ship_timers(*this, dt);
    if ((aim_point - ship.player).length() > FACING_DEAD_ZONE)
        ship.facing = (aim_point - ship.player).normalized();
    const Vec2 direction = move.limit_length(1.0);
    const Vec2 start = ship.player;
    if (dash && ship.dash_timer <= 0.0) start_dash(*this, direction);
    move_ship(*this, direction, dt);
    ship.visual_move = (ship.player - start) / std::max(dt, 0.001);
    update_cosmetic_trail(dt);
    if (fire && ship.fire_timer <= 0.0) shoot_player();
    if (!step_combat(*this, dt, fire)) return;
    update_wave_pressure(dt);
    if (!drive_waves(*this, dt)) return;
    JumpGate::tick(*this);
    // While the room is cleared, the level-clear action row follows whether a pad is
    // connected, once that row exists.
    leave_through_gate_exit(*this);
}
