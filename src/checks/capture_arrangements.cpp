/*
 * Brings the game into a fixed, repeatable state for a picture. Apart from the galleries, which
 * just switch the screen, the arrangements start a run from a set seed and then change the run,
 * world or ship by hand. Choices that belong to the start, such as the map, the ship and the
 * cosmetics, are made before `start_run`; room, enemies and timers are set after it.
 */
#include "checks/capture_arrangements.hpp"

#include <algorithm>

#include "core/main.hpp"
#include "enemies/enemy_roster.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/star_chart.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"
#include "world/upgrades.hpp"

namespace {
constexpr std::int64_t CAPTURE_SEED = 74192;
constexpr double WAVES_HELD = 999.0;  // seconds: no further wave comes while the capture draws
constexpr double BANNER_HELD = 999.0;

// The room stands empty and no wave follows: only what the capture adds shows.
void empty_room(Main& g) {
    g.world.enemies.clear();
    // Enemies still queued would arrive later, so the queue is emptied along with the room.
    g.world.wave_spawn_queue.clear();
    g.run.wave_wait = WAVES_HELD;
    g.run.stalker_wave_timer = -1.0;
}

void remove_cover(Main& g) {
    g.world.walls.clear();
    g.world.base_walls.clear();
    g.world.arena_movers.clear();
}

// Every wave of the room has come and gone, so the room counts as cleared.
void clear_room(Main& g) {
    empty_room(g);
    g.run.wave = g.run.waves_total;
}

// `make_room` takes no room number, so the run's own number has to be set first.
void build_room(Main& g, int room) {
    g.run.room = room;
    g.make_room();
}
}  // namespace

// == Basic captures ==

void arrange_capture(Main& g) { g.start_run(CAPTURE_SEED); }

// A Nightmare run's first room, playing itself.
void arrange_capture_nightmare(Main& g) { g.start_run(CAPTURE_SEED, RunMode::endless, "nightmare"); }

void arrange_capture_boss(Main& g) {
    g.start_run(CAPTURE_SEED);
    build_room(g, 6);
}

void arrange_capture_upgrade(Main& g) {
    g.start_run(CAPTURE_SEED);
    // Keeps a larger number that is already waiting: 0 becomes 1, while 3 stays 3.
    g.run.pending_upgrades = std::max(1, g.run.pending_upgrades);
    g.open_upgrades();
}

void arrange_capture_dead(Main& g) {
    g.start_run(CAPTURE_SEED);
    g.state = Screen::dead;
}

void arrange_capture_won(Main& g) {
    g.start_run(CAPTURE_SEED);
    g.run.room = 6;
    g.state = Screen::won;
}

void arrange_capture_paused(Main& g) {
    g.start_run(CAPTURE_SEED);
    g.state = Screen::paused;
}

// == Galleries ==

void arrange_capture_backgrounds(Main& g) { g.state = Screen::background_gallery; }

void arrange_capture_upgrade_gallery(Main& g) { g.state = Screen::upgrade_gallery; }

// == Staged runs ==

void arrange_capture_capped_upgrades(Main& g) {
    g.start_run(8881);
    g.run.player_level = 20;
    empty_room(g);
    constexpr int INSTALLS = 50;
    for (int kind = 0; kind < Upgrades::COUNT; ++kind)
        for (int i = 0; i < INSTALLS; ++i) g.apply_upgrade(kind);
    // Set after the installs, so exactly three wait whatever the installs did to the count.
    g.run.pending_upgrades = 3;
    g.open_upgrades(false);
}

void arrange_capture_roster(Main& g) {
    g.start_run(CAPTURE_SEED);
    build_room(g, 21);
    g.run.player_level = 15;
    // Enemies and cover are removed after the room is built, since building it would bring its own
    // back.
    empty_room(g);
    remove_cover(g);
    // The remainder gives the column and the quotient the row: number 7 stands in column 2, row 1,
    // at 670, 315. The same number is its archetype.
    for (int i = 0; i < 20; ++i)
        g.spawn_enemy(EnemyKind::chaser, {380.0 + (i % 5) * 145, 220.0 + (i / 5) * 95}, i);
}

void arrange_capture_new_boss(Main& g) {
    g.start_run(CAPTURE_SEED);
    build_room(g, 24);
    g.run.player_level = 12;
    // The timer is run out and one very short step follows, enough for the boss to act while the
    // rest of the scene hardly moves.
    for (Enemy& enemy : g.world.enemies)
        if (enemy.kind == EnemyKind::boss) enemy.timer = 0.0;
    g.update_enemies(0.01);
}

void arrange_capture_shards(Main& g) {
    g.start_run(CAPTURE_SEED);
    remove_cover(g);
    empty_room(g);
    const Enemy& enemy = g.spawn_enemy(EnemyKind::chaser, {1070, 370});
    // The defeat takes a list position, not an enemy, so the new chaser is looked up by its id.
    g.defeat_enemy(g.world.enemy_index(enemy.id));
    g.ship.pulse_timer = 3.5;
    g.ship.dash_timer = 1.0;
}

void arrange_capture_levelup(Main& g) {
    g.start_run(CAPTURE_SEED);
    empty_room(g);
    // Grants the full amount the next level asks for, so the level is reached without any kill.
    g.grant_xp(g.xp_needed());
}

void arrange_capture_stalker_wave(Main& g) {
    g.start_run(CAPTURE_SEED);
    // Room 4's first wave is the first to bring a Gloamstalker, which starts the countdown.
    build_room(g, 4);
    g.spawn_wave();
}

void arrange_capture_collision(Main& g) {
    // Colours, halo and ship are chosen before the run starts, so that it starts with them.
    g.cosmetics->equipped["palette"] = "rose";
    g.cosmetics->equipped["halo"] = "wings";
    g.hangar->ship = "goliath";
    g.start_run(CAPTURE_SEED);
    empty_room(g);
    remove_cover(g);
    g.verification.testing = true;
    constexpr double BODY_RADIUS = 40.0;  // every hull keeps this far inside the arena
    g.ship.player = Main::ARENA.position() + Vec2{BODY_RADIUS, BODY_RADIUS};
    g.spawn_enemy(EnemyKind::chaser, g.ship.player + Vec2{105, 30});
}

void arrange_capture_flames(Main& g) {
    g.start_run(CAPTURE_SEED);
    empty_room(g);
    remove_cover(g);
    g.verification.testing = true;
    g.ship.player = {640, 380};
    g.ship.facing = g.ship.dash_direction = {1, 0};
    g.ship.visual_move = {245, 0};
    g.ship.dash_left = 0.1;
}

void arrange_capture_custom(Main& g) {
    // The shards are awarded first because the four items are bought with them.
    g.cosmetics->award(2000);
    for (const char* item : {"violet", "orbit", "prism", "turret"}) g.cosmetics->acquire(item);
    g.start_run(CAPTURE_SEED);
    g.apply_upgrade(Upgrades::SHIELD_MATRIX);
    g.apply_upgrade(Upgrades::LAYERED_ARMOR);
}

void arrange_cleared_end(Main& g, std::int64_t seed) {
    g.start_run(seed);
    clear_room(g);
    g.run.player_level = 7;
    g.announce_level_clear();
    // The waiting upgrades and the banner are set after the announcement, which would otherwise
    // have the last word on both.
    g.run.pending_upgrades = 3;
    g.show_banner("", 0.0);
}

void arrange_capture_sector_recap(Main& g, bool upgrades_open) {
    arrange_cleared_end(g, 88911);
    g.show_banner("LEVEL CLEAR / +148 SHARDS / CONTINUE WHEN READY", BANNER_HELD);
    if (upgrades_open) g.open_upgrades(false);
}

void arrange_banked_run(Main& g, std::int64_t seed, int map) {
    // The map is clamped and selected before the start: with 32 maps, 40 becomes 31 and -2 becomes
    // 0.
    g.star_map->selected = std::clamp(map, 0, SpaceBackdrop::COUNT - 1);
    g.start_run(seed, RunMode::endless);
    clear_room(g);
    g.extract_run();
}

void arrange_capture_banked(Main& g) {
    g.start_run(CAPTURE_SEED);
    clear_room(g);
    g.extract_run();
}

// Two runs banked on the first map and one on 16, then the chart opened on the first map.
void arrange_capture_star_map(Main& g) {
    arrange_banked_run(g, CAPTURE_SEED, 0);
    arrange_banked_run(g, CAPTURE_SEED + 1, 0);
    arrange_banked_run(g, CAPTURE_SEED + 2, 16);
    // The last banked run left map 16 selected, so the first map has to be chosen again before the
    // chart opens.
    g.star_map->selected = 0;
    g.screens->star_chart().open();
}

void arrange_capture_map(Main& g, int map) {
    g.star_map->selected = std::clamp(map, 0, SpaceBackdrop::COUNT - 1);
    g.start_run(802, RunMode::endless);
}
