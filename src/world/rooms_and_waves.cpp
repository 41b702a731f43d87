/*
 * Resets a room, makes up its waves and works out the numbers of each new enemy. The methods keep
 * no state of their own: they share the wave counters and timers in Run and the lists in World.
 * The two queueing methods only append to wave_spawn_queue; turning an entry into an enemy is left
 * to the caller, who combines draw_spawn_point, new_enemy and toughen. reset_room has to come
 * before lay_random_cover, because it empties the walls. Random draws come from the Rng passed in,
 * so their number and order are part of the result.
 */
#include "world/rooms_and_waves.hpp"

#include <algorithm>
#include <cmath>

#include "enemies/enemy_roster.hpp"
#include "platform/rng.hpp"
#include "world/arena_bodies.hpp"
#include "world/run.hpp"
#include "world/ship.hpp"
#include "world/unit_navigation.hpp"
#include "world/world.hpp"
#include "world/world_step.hpp"

namespace {
// By base kind (kind_index).
constexpr std::array<double, ENEMY_KIND_COUNT> BASE_HULL = {58.0, 70.0, 130.0, 4000.0};
constexpr std::array<double, ENEMY_KIND_COUNT> BASE_RADIUS = {17.0, 17.0, 23.0, 38.0};
// Waves draw from the rows before the mothership's two.
constexpr std::size_t NORMAL_ARCHETYPES = EnemyRoster::HEXANEST;

// The random cover of rooms without authored cover.
const std::array<std::vector<Rect2>, 3> COVER_LAYOUTS = {{
    {{430, 260, 100, 60}, {760, 460, 100, 60}},
    {{520, 430, 80, 80}, {800, 230, 80, 80}},
    {{620, 300, 90, 150}},
}};

// Hull grows by 9% of the base per room and stops at 8 times, reached in room 79. A boss grows in
// steps of six rooms without a cap: 1.0 in room 6, 1.3 in room 12, 1.6 in room 18.
double room_factor(EnemyKind kind, int room) {
    if (kind == EnemyKind::boss) return 1.0 + std::floor((room - 1) / 6.0) * 0.3;
    return std::min(8.0, 1.0 + (room - 1) * 0.09);
}

// A gunner gets 20 in room 5, 25 in room 6 and 30 in room 11. A boss gets 120 in room 12 and stops
// at 300.
double spawn_shield(EnemyKind kind, int room) {
    if (kind == EnemyKind::gunner && room >= 5) return 20.0 + std::floor((room - 1) / 5.0) * 5.0;
    if (kind == EnemyKind::boss && room >= 12)
        return std::min(300.0, 100.0 + std::floor((room - 1) / 6.0) * 20.0);
    return 0.0;
}

double spawn_armor(EnemyKind kind, int room) {
    if (kind == EnemyKind::charger && room >= 10) return 0.25;
    if (kind == EnemyKind::boss && room >= 12) return 0.15;
    if (kind == EnemyKind::chaser && room >= 20) return 0.1;
    return 0.0;
}
}  // namespace

// The wave count matters as well: between two waves both the field and the queue can be empty
// while more waves are still to come.
bool RoomsAndWaves::cleared(const World& world, const Run& run) {
    return world.enemies.empty() && world.wave_spawn_queue.empty() && run.wave >= run.waves_total;
}

void RoomsAndWaves::reset_room(World& world, Ship& ship, Run& run, UnitNavigation& navigation) {
    navigation.routes.clear();
    world.hazards.clear();
    run.level_seconds = 0.0;
    run.level_paid = false;
    run.last_bonus = Value(Value::Dictionary{});
    world.cosmetic_trail.clear();
    world.deployables.clear();
    ship.visual_move = {};
    world.enemies.clear();
    world.bullets.clear();
    world.pickups.clear();
    world.walls.clear();
    run.wave = 0;
    ship.fire_timer = ship.dash_timer = ship.dash_left = 0.0;
    ship.invulnerable = ROOM_ENTRY_IMMUNITY;
    ship.pulse_ring = 0.0;
    ship.player = ROOM_START;
    ship.facing = {1, 0};
    run.clear_announced = false;
    run.wave_wait = FIRST_WAVE_GAP;
    run.stalker_wave_timer = -1.0;
    world.wave_spawn_queue.clear();
}

void RoomsAndWaves::lay_random_cover(World& world, Rng& rng) {
    world.walls = COVER_LAYOUTS[static_cast<std::size_t>(rng.randi_range(0, 2))];
}

// ---- Enemies ----

Enemy RoomsAndWaves::new_enemy(World& world, const Run& run, Rng& rng, EnemyKind kind, Vec2 position,
                               int archetype) {
    // The role must replace the kind before any table is read, since hull, radius, shield and
    // armor all depend on it. An archetype outside the roster, such as -1, leaves the given kind.
    if (archetype >= 0 && archetype < static_cast<int>(EnemyRoster::ENEMIES.size()))
        kind = EnemyRoster::ENEMIES[static_cast<std::size_t>(archetype)].role;
    Enemy enemy;
    enemy.id = world.new_record_id();
    enemy.kind = kind;
    enemy.pos = position;
    enemy.hp = enemy.max_hp = BASE_HULL[kind_index(kind)] * room_factor(kind, run.room);
    enemy.timer = rng.randf_range(0.8, 1.6);
    enemy.radius = BASE_RADIUS[kind_index(kind)];
    enemy.shield = enemy.max_shield = spawn_shield(kind, run.room);
    enemy.armor = spawn_armor(kind, run.room);
    return enemy;
}

// Expects a fresh enemy at full strength, because the maxima are overwritten with the current
// values. The gate multiplies what Nightmare has already raised: a gunner's shield of 20 becomes
// 20 * 1.25 + 20 = 45, then 90 with a gate factor of 2.
void RoomsAndWaves::toughen(Enemy& enemy, bool nightmare, std::optional<int> gate_factor) {
    if (nightmare) {
        enemy.hp *= enemy.kind == EnemyKind::boss ? 1.5 : 1.65;
        enemy.max_hp = enemy.hp;
        enemy.shield = enemy.shield * 1.25 + (enemy.kind == EnemyKind::gunner ? 20.0 : 0.0);
        enemy.max_shield = enemy.shield;
        enemy.armor = std::min(0.5, enemy.armor + 0.08);
    }
    if (gate_factor) {
        enemy.hp *= *gate_factor;
        enemy.max_hp = enemy.hp;
        enemy.shield *= *gate_factor;
        enemy.max_shield = enemy.shield;
    }
}

// ---- Waves ----

void RoomsAndWaves::queue_wave(World& world, Run& run, bool nightmare) {
    run.wave += 1;
    const int count = std::min(static_cast<int>(World::ENEMY_LIMIT),
                               4 + run.room + (run.wave == 3 ? 2 : 0) + (nightmare ? 2 : 0));
    // In room 1 the pool is 0 outside Nightmare, so no entry gets an archetype; the test of pool
    // below also keeps the remainder from dividing by zero.
    const int pool = std::min(static_cast<int>(NORMAL_ARCHETYPES), run.room - 1 + (nightmare ? 5 : 0));
    bool stalker = false;
    for (int i = 0; i < count; ++i) {
        WaveSpawn entry;
        if (run.room >= 2 && i % 3 == 1) entry.kind = EnemyKind::gunner;
        // Runs after the gunner rule and wins where both match, as at i = 10.
        if (run.room >= 3 && i % 4 == 2) entry.kind = EnemyKind::charger;
        entry.archetype = pool > 0 && i % 2 == 0 ? (i + 3 * run.wave + run.room) % pool : -1;
        stalker = stalker || entry.archetype == EnemyRoster::STALKER;
        world.wave_spawn_queue.push_back(std::move(entry));
    }
    // The countdown is armed only when another wave can follow; the last wave has nothing to bring
    // forward.
    run.stalker_wave_timer = stalker && run.wave < run.waves_total
                                 ? (nightmare ? NIGHTMARE_STALKER_SECONDS : STALKER_SECONDS)
                                 : -1.0;
    run.wave_wait = WAVE_GAP_SECONDS;
}

bool RoomsAndWaves::queue_pilot_wave(World& world, Run& run, bool nightmare) {
    if (!world.enemies.empty() || !world.wave_spawn_queue.empty()) return false;
    run.wave += 1;
    run.stalker_wave_timer = -1.0;
    const int pilots = nightmare ? 2 : 1;
    for (int i = 0; i < pilots; ++i) {
        WaveSpawn entry;
        entry.kind = EnemyKind::gunner;
        // Neighbouring entries get different pilots: room 4, wave 1 gives (4 + 1 + 0) % 3 = 2 and
        // then 0.
        entry.pilot = (run.room + run.wave + i) % 3;
        entry.rival = true;
        world.wave_spawn_queue.push_back(std::move(entry));
    }
    return true;
}

std::size_t RoomsAndWaves::field_limit(bool battle_map, bool nightmare) {
    if (battle_map) return nightmare ? 2 : 1;
    return World::ENEMY_LIMIT;
}

Vec2 RoomsAndWaves::draw_spawn_point(const World& world, const Ship& ship, Rng& rng) {
    Vec2 point;
    bool found = false;
    // Every try draws, even after a good point or for an entry with its own position, so the
    // random sequence does not depend on where the ship stands.
    for (int i = 0; i < SPAWN_TRIES; ++i) {
        // Braces evaluate left to right, so x is always drawn before y and a seed gives the same
        // points everywhere.
        const Vec2 candidate{rng.randf_range(350.0, 1130.0), rng.randf_range(180.0, 575.0)};
        if (!found) point = candidate;
        if (!found && candidate.distance_to(ship.player) > SPAWN_DISTANCE &&
            !ArenaBodies::inside_wall(world, candidate, SPAWN_CLEARANCE))
            found = true;
    }
    return point;
}

bool RoomsAndWaves::stalker_wave_due(const World& world, Run& run, double dt) {
    if (run.stalker_wave_timer < 0.0 || run.wave >= run.waves_total) return false;
    if (world.enemies.empty() && world.wave_spawn_queue.empty()) {
        run.stalker_wave_timer = -1.0;  // the empty field starts the ordinary gap instead
        return false;
    }
    // Stopping at zero keeps a finished countdown apart from the negative value that means none
    // runs, so the method goes on returning true until the timer is set anew.
    run.stalker_wave_timer = std::max(0.0, run.stalker_wave_timer - dt);
    return run.stalker_wave_timer <= 0.0;
}
