#pragma once
// Staging shared by the roster, boss and Hexanest self-checks: a fresh Endless run on one
// sector that repeats, so every sixth room is a boss room, with the arena opened by hand.

#include <cmath>
#include <string>

#include "core/main.hpp"
#include "world/run_checkpoint.hpp"
#include "world/unit_navigation.hpp"

namespace fight_staging {
inline constexpr std::int64_t SEED = 74192;
inline constexpr double TICK = 1.0 / 60.0;
inline constexpr double HUGE_HIT = 1e9;

// A run whose every room is on `map`; `room` is built.
inline void build_room(Main& g, int room, int map = 0, const std::string& difficulty = "normal") {
    g.start_run(SEED, RunMode::endless, difficulty);
    g.run.run_loadout.set("map_origin", Value(map));
    g.run.run_loadout.set("repeat_map", Value(true));
    g.run.room = room;
    g.make_room();
    g.state = Screen::playing;
    g.ship.invulnerable = 0.0;
}

// No cover, enemies, rounds or hazards, and no wave coming.
inline void open_arena(Main& g) {
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    g.world.bullets.clear();
    g.world.hazards.clear();
    g.world.deployables.clear();
    g.world.walls.clear();
    g.world.base_walls.clear();
    g.world.arena_movers.clear();
    g.unit_navigation->routes.clear();
    g.run.wave_wait = 999.0;
    g.ship.invulnerable = 0.0;
    g.state = Screen::playing;
}

inline void enemy_ticks(Main& g, double seconds, double dt = TICK) {
    for (long i = 0, n = std::lround(seconds / dt); i < n; ++i) g.update_enemies(dt);
}

inline bool checkpoint_valid(const Main& g) { return RunCheckpoint::valid(g.checkpoint()); }
}  // namespace fight_staging
