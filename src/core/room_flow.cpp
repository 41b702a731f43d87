// The game object's side of rooms and waves: building a room with its encounter and its
// sector's cover, creating enemies through the roster, letting waves in with their banners,
// the level-clear sequence and the ways on to the next room. The rules are RoomsAndWaves'.

#include <cstdio>
#include <optional>

#include "core/main.hpp"
#include "enemies/crew.hpp"
#include "enemies/dedeviz_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "enemies/pilot_rivals.hpp"
#include "sectors/delta_gate.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"
#include "sectors/pve_arenas.hpp"
#include "world/machinery.hpp"
#include "world/rooms_and_waves.hpp"
#include "world/unit_navigation.hpp"

namespace {
const Vec2 ARENA_CENTRE{640, 380};

// The text is cut to 159 characters to fit the buffer. The values go straight to snprintf, so a
// std::string has to be passed as c_str().
std::string format(const char* pattern, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Exactly one of three things happens, in this order: the HEXANEST fight, random cover for a gate
// or an ordinary room, or the room's boss. The HEXANEST test comes first, so it wins even where
// boss_level() is also true.
void place_encounter(Main& g) {
    if (DedevizEncounter::map_has_dedeviz(g.run, g.gates->active())) {
        g.run.waves_total = 1;
        g.run.wave = 1;
        g.spawn_enemy(EnemyKind::boss, {900, 380}, EnemyRoster::HEXANEST);
        g.show_banner("HEXANEST / ATTACK TO DRAW SHARDLINGS", 4.0);
        return;
    }
    if (g.gates->active() || !g.boss_level()) {
        // Always one draw, even where the sector's own cover replaces it later, so a seed
        // gives the same sequence on every map.
        RoomsAndWaves::lay_random_cover(g.world, g.rng);
        return;
    }
    // The boss itself counts as wave 1 of 1.
    g.run.waves_total = 1;
    g.run.wave = 1;
    const Enemy& encounter = g.spawn_enemy(EnemyKind::boss, {950, 380});
    // Integer division starts a new cycle after six rooms: room 6 gives 1 + 5/6 = 1 and room 12
    // gives 1 + 11/6 = 2. Only the text is replaced, so it runs on the 2.6 seconds make_room has
    // just set.
    g.banner = format("%s ONLINE / CYCLE %d", EnemyRoster::display_name(encounter).c_str(),
                      1 + (g.run.room - 1) / 6);
}

// When the rules queue nothing, there is no spawn, banner or sound.
void queue_pilot_wave(Main& g) {
    if (!RoomsAndWaves::queue_pilot_wave(g.world, g.run, g.nightmare())) return;
    g.pump_wave_spawns();
    const std::string opening = g.nightmare() ? "NIGHTMARE / 2 BOSS PILOTS" : "PILOT DUEL / 1v1";
    g.show_banner(opening + format(" / WAVE %d OF %d", g.run.wave, g.run.waves_total), 3.0);
    g.sound("spawn");
}

// Pilots are made by the crew and the rest by spawn_enemy. An entry without a rival flag counts as
// no rival.
Enemy& spawn_queued(Main& g, const WaveSpawn& entry, Vec2 point) {
    if (entry.pilot) {
        Enemy& pilot = g.crew->spawn_hostile(point, *entry.pilot);
        if (entry.rival.value_or(false)) PilotRivals::configure(g.run, pilot);
        return pilot;
    }
    Enemy& enemy = g.spawn_enemy(entry.kind, point, entry.archetype);
    // Comes after spawn_enemy, so it works on an enemy the roster and toughen have already set up.
    if (entry.extra.get("delta_factor")) DeltaGate::configure(enemy, entry);
    return enemy;
}
}  // namespace

// On a results or home screen this is false even if the field is empty, which also blocks
// continuing, jumping and banking there.
bool Main::room_cleared() const {
    const bool run_screen = state == Screen::playing || state == Screen::upgrade || state == Screen::paused;
    return run_screen && RoomsAndWaves::cleared(world, run);
}

// ---- Building a room ----

void Main::make_room() {
    // The reset has to come first, since the later steps fill the room. The level banner precedes
    // place_encounter so that an encounter can replace it with its own.
    RoomsAndWaves::reset_room(world, ship, run, *unit_navigation);
    show_banner(format("LEVEL %02d / %s", run.room, room_name().c_str()), 2.6);
    place_encounter(*this);
    // place_encounter has already set one wave for its fights; this agrees with it and also covers
    // gates, leaving three waves for ordinary rooms.
    const bool single_wave =
        gates->active() || boss_level() || DedevizEncounter::map_has_dedeviz(run, gates->active());
    run.waves_total = single_wave ? 1 : 3;
    Machinery::configure(world, run, boss_level());  // also records the room's fixed cover as its base cover
    if (auto cover = PveArenas::configure(world, run, gates->active(), boss_level())) banner = *cover;
    JumpGate::reserve(world, run, gates->active());
    // Done after the reset, so the gate's starting position is the one that stands.
    if (gates->active()) ship.player = ARENA_CENTRE;
}

// Sets text and time together. Callers that assign banner alone keep the time still running.
void Main::show_banner(std::string text, double seconds) {
    banner = std::move(text);
    banner_time = seconds;
}

// ---- Enemies ----

Enemy& Main::spawn_enemy(EnemyKind kind, Vec2 position_value, int archetype) {
    // The enemy is finished as a local and added last, so the world does not hold a
    // half-configured one. Use the returned reference before the next spawn, as the callers here
    // do, because adding to the list may move its elements.
    Enemy enemy = RoomsAndWaves::new_enemy(world, run, rng, kind, position_value, archetype);
    roster->configure(ship, run, enemy, archetype,
                      enemy.kind == EnemyKind::boss ? EnemyRoster::boss_for_room(run.room) : 0);
    RoomsAndWaves::toughen(enemy, nightmare(),
                           gates->active() ? std::optional<int>(gate_factor()) : std::nullopt);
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
    RoomsAndWaves::queue_wave(world, run, nightmare());
    pump_wave_spawns();
    // A timer of zero or more means the next wave is on a countdown, shown in whole seconds: 12.7
    // reads as 12S.
    if (run.stalker_wave_timer >= 0.0)
        show_banner(format("STALKER PRESSURE / NEXT WAVE IN %dS", static_cast<int>(run.stalker_wave_timer)),
                    2.4);
    else
        show_banner(format("WAVE %d / %d", run.wave, run.waves_total), 1.6);
    sound("spawn");
}

// Lets queued enemies in, oldest first, until the queue is empty or the field is full. What is
// left waits for update_wave_pressure to call again.
void Main::pump_wave_spawns() {
    while (!world.wave_spawn_queue.empty() &&
           world.enemies.size() < RoomsAndWaves::field_limit(crew->battle_map(), nightmare())) {
        // Moved into a local before the erase, which destroys the queue's front element.
        const WaveSpawn entry = std::move(world.wave_spawn_queue.front());
        world.wave_spawn_queue.erase(world.wave_spawn_queue.begin());
        // Drawn even if the entry brings its own position, so the draw is not skipped for such
        // entries. Only drawn points are then adjusted by PveArenas.
        const Vec2 drawn = RoomsAndWaves::draw_spawn_point(world, ship, rng);
        const Vec2 point = entry.spawn_position.value_or(drawn);
        Enemy& enemy = spawn_queued(*this, entry, point);
        if (!entry.spawn_position) PveArenas::place_spawn(world, enemy);
    }
}

// Outside play neither the queue nor the countdown advances. Waiting enemies are let in before a
// new wave can be queued behind them.
void Main::update_wave_pressure(double dt) {
    if (state != Screen::playing) return;
    pump_wave_spawns();
    if (RoomsAndWaves::stalker_wave_due(world, run, dt)) spawn_wave();
}
// ---- The clear and moving on ----

void Main::announce_level_clear() {
    run.clear_announced = true;
    settle_level();
    if (gates->active() && boss_level()) {
        gates->complete();  // ends the run as won
        return;
    }
    // Winning drops the checkpoint, and the healing, score and save below are skipped.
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
    // Read after settle_level; a record without "paid" shows +0.
    const Value* paid = run.last_bonus.get("paid");
    show_banner(
        format("LEVEL CLEAR / +%d SHARDS / CONTINUE WHEN READY", static_cast<int>(paid ? paid->as_int() : 0)),
        999.0);
    sound("upgrade");
    // Saved last, so the checkpoint includes the healing and the score.
    save_checkpoint();
}

// Returns false without moving on for a guest, outside play, in an uncleared room or after the
// final room. In that last case the level has still been settled.
bool Main::continue_sector() {
    if (coop_guest() || state != Screen::playing || !room_cleared()) return false;
    settle_level();
    if (final_room_of_run()) return false;
    forget_coop_run();
    run.room += 1;
    make_room();
    save_checkpoint();
    return true;
}

// Pending upgrades come before moving on and open even in an uncleared room. Settling first means
// the count is read afterwards.
void Main::interact_run() {
    if (state != Screen::playing || coop_guest()) return;
    if (room_cleared()) settle_level();
    if (run.pending_upgrades > 0)
        open_upgrades(false);
    else if (room_cleared())
        continue_sector();
}
