// Rooms and their waves: building a room, creating enemies, composing waves and letting them
// in through the spawn queue within the field limit, the stalker countdown, when a room is
// cleared, the level-clear sequence and the ways on to the next room.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "world/machinery.hpp"
#include "core/main.hpp"
#include "world/unit_navigation.hpp"
#include "enemies/crew.hpp"
#include "enemies/dedeviz_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "enemies/pilot_rivals.hpp"
#include "sectors/delta_gate.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"
#include "sectors/pve_arenas.hpp"

namespace {
// By base kind (kind_index).
constexpr std::array<double, ENEMY_KIND_COUNT> BASE_HULL = {58.0, 70.0, 130.0, 4000.0};
constexpr std::array<double, ENEMY_KIND_COUNT> BASE_RADIUS = {17.0, 17.0, 23.0, 38.0};
// Waves draw from the rows before the mothership's two.
constexpr std::size_t NORMAL_ARCHETYPES = EnemyRoster::HEXANEST;
constexpr double FIRST_WAVE_GAP = 0.7;
constexpr double STALKER_SECONDS = 18.0;
constexpr double NIGHTMARE_STALKER_SECONDS = 14.0;
constexpr int SPAWN_TRIES = 40;
constexpr double SPAWN_CLEARANCE = 26.0;  // a candidate spawn point's circle must miss cover
constexpr double SPAWN_DISTANCE = 230.0;  // from the ship
constexpr double ROOM_ENTRY_IMMUNITY = 1.0;
const Vec2 ROOM_START{170, 380};
const Vec2 ARENA_CENTRE{640, 380};

// The random cover of rooms without authored cover.
const std::array<std::vector<Rect2>, 3> COVER_LAYOUTS = {{
    {{430, 260, 100, 60}, {760, 460, 100, 60}},
    {{520, 430, 80, 80}, {800, 230, 80, 80}},
    {{620, 300, 90, 150}},
}};

std::string format(const char* pattern, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

double room_factor(EnemyKind kind, int room) {
    if (kind == EnemyKind::boss) return 1.0 + std::floor((room - 1) / 6.0) * 0.3;
    return std::min(8.0, 1.0 + (room - 1) * 0.09);
}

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

void place_encounter(Main& g) {
    if (DedevizEncounter::map_has_dedeviz(g)) {
        g.run.waves_total = 1;
        g.run.wave = 1;
        g.spawn_enemy(EnemyKind::boss, {900, 380}, EnemyRoster::HEXANEST);
        g.show_banner("HEXANEST / ATTACK TO DRAW SHARDLINGS", 4.0);
        return;
    }
    if (g.gates->active() || !g.boss_level()) {
        // Always one draw, even where the sector's own cover replaces it later, so a seed
        // gives the same sequence on every map.
        g.world.walls = COVER_LAYOUTS[static_cast<std::size_t>(g.rng.randi_range(0, 2))];
        return;
    }
    g.run.waves_total = 1;
    g.run.wave = 1;
    const Enemy& encounter = g.spawn_enemy(EnemyKind::boss, {950, 380});
    g.banner = format("%s ONLINE / CYCLE %d", EnemyRoster::display_name(encounter).c_str(),
                      1 + (g.run.room - 1) / 6);
}

void queue_pilot_wave(Main& g) {
    if (!g.world.enemies.empty() || !g.world.wave_spawn_queue.empty()) return;
    g.run.wave += 1;
    g.run.stalker_wave_timer = -1.0;
    const int pilots = g.nightmare() ? 2 : 1;
    for (int i = 0; i < pilots; ++i) {
        WaveSpawn entry;
        entry.kind = EnemyKind::gunner;
        entry.pilot = (g.run.room + g.run.wave + i) % 3;
        entry.rival = true;
        g.world.wave_spawn_queue.push_back(std::move(entry));
    }
    g.pump_wave_spawns();
    const std::string opening = g.nightmare() ? "NIGHTMARE / 2 BOSS PILOTS" : "PILOT DUEL / 1v1";
    g.show_banner(opening + format(" / WAVE %d OF %d", g.run.wave, g.run.waves_total), 3.0);
    g.sound("spawn");
}

std::size_t field_limit(const Main& g) {
    if (g.crew->battle_map()) return g.nightmare() ? 2 : 1;
    return World::ENEMY_LIMIT;
}

Vec2 draw_spawn_point(Main& g) {
    Vec2 point;
    bool found = false;
    // Every try draws, even after a good point or for an entry with its own position, so the
    // random sequence does not depend on where the ship stands.
    for (int i = 0; i < SPAWN_TRIES; ++i) {
        const Vec2 candidate{g.rng.randf_range(350.0, 1130.0), g.rng.randf_range(180.0, 575.0)};
        if (!found) point = candidate;
        if (!found && candidate.distance_to(g.ship.player) > SPAWN_DISTANCE &&
            !g.inside_wall(candidate, SPAWN_CLEARANCE))
            found = true;
    }
    return point;
}

Enemy& spawn_queued(Main& g, const WaveSpawn& entry, Vec2 point) {
    if (entry.pilot) {
        Enemy& pilot = g.crew->spawn_hostile(point, *entry.pilot);
        if (entry.rival.value_or(false)) PilotRivals::configure(g.run, pilot);
        return pilot;
    }
    Enemy& enemy = g.spawn_enemy(entry.kind, point, entry.archetype);
    if (entry.extra.get("delta_factor")) DeltaGate::configure(enemy, entry);
    return enemy;
}
}  // namespace

bool Main::room_cleared() const {
    const bool run_screen = state == Screen::playing || state == Screen::upgrade || state == Screen::paused;
    return run_screen && world.enemies.empty() && world.wave_spawn_queue.empty() &&
           run.wave >= run.waves_total;
}

// ---- Building a room ----

void Main::make_room() {
    unit_navigation->routes.clear();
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
    show_banner(format("LEVEL %02d / %s", run.room, room_name().c_str()), 2.6);
    place_encounter(*this);
    const bool single_wave = gates->active() || boss_level() || DedevizEncounter::map_has_dedeviz(*this);
    run.waves_total = single_wave ? 1 : 3;
    Machinery::configure(world, run, boss_level());  // also records the room's fixed cover as its base cover
    PveArenas::configure(*this);
    JumpGate::reserve(*this);
    if (gates->active()) ship.player = ARENA_CENTRE;
}

void Main::show_banner(std::string text, double seconds) {
    banner = std::move(text);
    banner_time = seconds;
}

// ---- Enemies ----

Enemy& Main::spawn_enemy(EnemyKind kind, Vec2 position_value, int archetype) {
    if (archetype >= 0 && archetype < static_cast<int>(EnemyRoster::ENEMIES.size()))
        kind = EnemyRoster::ENEMIES[static_cast<std::size_t>(archetype)].role;
    Enemy enemy;
    enemy.id = world.new_record_id();
    enemy.kind = kind;
    enemy.pos = position_value;
    enemy.hp = enemy.max_hp = BASE_HULL[kind_index(kind)] * room_factor(kind, run.room);
    enemy.timer = rng.randf_range(0.8, 1.6);
    enemy.radius = BASE_RADIUS[kind_index(kind)];
    enemy.shield = enemy.max_shield = spawn_shield(kind, run.room);
    enemy.armor = spawn_armor(kind, run.room);
    roster->configure(*this, enemy, archetype,
                      kind == EnemyKind::boss ? EnemyRoster::boss_for_room(run.room) : 0);
    if (nightmare()) {
        enemy.hp *= kind == EnemyKind::boss ? 1.5 : 1.65;
        enemy.max_hp = enemy.hp;
        enemy.shield = enemy.shield * 1.25 + (kind == EnemyKind::gunner ? 20.0 : 0.0);
        enemy.max_shield = enemy.shield;
        enemy.armor = std::min(0.5, enemy.armor + 0.08);
    }
    if (gates->active()) {
        const int factor = gate_factor();
        enemy.hp *= factor;
        enemy.max_hp = enemy.hp;
        enemy.shield *= factor;
        enemy.max_shield = enemy.shield;
    }
    world.enemies.push_back(std::move(enemy));
    return world.enemies.back();
}

// ---- Waves ----

void Main::spawn_wave() {
    if (gates->active()) {
        gates->wave();
        return;
    }
    if (crew->battle_map()) {
        queue_pilot_wave(*this);
        return;
    }
    run.wave += 1;
    const int count = std::min(static_cast<int>(ENEMY_LIMIT),
                               4 + run.room + (run.wave == 3 ? 2 : 0) + (nightmare() ? 2 : 0));
    const int pool = std::min(static_cast<int>(NORMAL_ARCHETYPES), run.room - 1 + (nightmare() ? 5 : 0));
    bool stalker = false;
    for (int i = 0; i < count; ++i) {
        WaveSpawn entry;
        if (run.room >= 2 && i % 3 == 1) entry.kind = EnemyKind::gunner;
        if (run.room >= 3 && i % 4 == 2) entry.kind = EnemyKind::charger;
        entry.archetype = pool > 0 && i % 2 == 0 ? (i + 3 * run.wave + run.room) % pool : -1;
        stalker = stalker || entry.archetype == EnemyRoster::STALKER;
        world.wave_spawn_queue.push_back(std::move(entry));
    }
    run.stalker_wave_timer = stalker && run.wave < run.waves_total
                                 ? (nightmare() ? NIGHTMARE_STALKER_SECONDS : STALKER_SECONDS)
                                 : -1.0;
    run.wave_wait = WAVE_GAP_SECONDS;
    pump_wave_spawns();
    if (run.stalker_wave_timer >= 0.0)
        show_banner(format("STALKER PRESSURE / NEXT WAVE IN %dS", static_cast<int>(run.stalker_wave_timer)),
                    2.4);
    else
        show_banner(format("WAVE %d / %d", run.wave, run.waves_total), 1.6);
    sound("spawn");
}

void Main::pump_wave_spawns() {
    while (!world.wave_spawn_queue.empty() && world.enemies.size() < field_limit(*this)) {
        const WaveSpawn entry = std::move(world.wave_spawn_queue.front());
        world.wave_spawn_queue.erase(world.wave_spawn_queue.begin());
        const Vec2 drawn = draw_spawn_point(*this);
        const Vec2 point = entry.spawn_position.value_or(drawn);
        Enemy& enemy = spawn_queued(*this, entry, point);
        if (!entry.spawn_position) PveArenas::place_spawn(*this, enemy);
    }
}

void Main::update_wave_pressure(double dt) {
    if (state != Screen::playing) return;
    pump_wave_spawns();
    if (run.stalker_wave_timer < 0.0 || run.wave >= run.waves_total) return;
    if (world.enemies.empty() && world.wave_spawn_queue.empty()) {
        run.stalker_wave_timer = -1.0;  // the empty field starts the ordinary gap instead
        return;
    }
    run.stalker_wave_timer = std::max(0.0, run.stalker_wave_timer - dt);
    if (run.stalker_wave_timer <= 0.0) spawn_wave();
}

// ---- The clear and moving on ----

void Main::announce_level_clear() {
    run.clear_announced = true;
    settle_level();
    if (gates->active() && boss_level()) {
        gates->complete();  // ends the run as won
        return;
    }
    if (final_room_of_run()) {
        state = Screen::won;
        record_model_progress(true);
        world.bullets.clear();
        clear_checkpoint();
        return;
    }
    heal(8.0);
    run.score = Run::counted(run.score, 100);
    world.bullets.clear();
    const Value* paid = run.last_bonus.get("paid");
    show_banner(
        format("LEVEL CLEAR / +%d SHARDS / CONTINUE WHEN READY", static_cast<int>(paid ? paid->as_int() : 0)),
        999.0);
    sound("upgrade");
    save_checkpoint();
}

bool Main::continue_sector() {
    if (coop_guest() || state != Screen::playing || !room_cleared()) return false;
    settle_level();
    if (final_room_of_run()) return false;
    // In co-op the co-op checkpoint is cleared first, once co-op runs exist.
    run.room += 1;
    make_room();
    save_checkpoint();
    return true;
}

void Main::interact_run() {
    if (state != Screen::playing || coop_guest()) return;
    if (room_cleared()) settle_level();
    if (run.pending_upgrades > 0)
        open_upgrades(false);
    else if (room_cleared())
        continue_sector();
}
