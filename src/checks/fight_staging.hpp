#pragma once
// Staging shared by the roster, boss and Hexanest self-checks: a fresh Endless run on one
// sector that repeats, so every sixth room is a boss room, with the arena opened by hand.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "core/screen.hpp"
#include "enemies/enemy_roster.hpp"
#include "platform/value.hpp"
#include "world/damage_rewards.hpp"
#include "world/enemy_tick.hpp"
#include "world/records.hpp"
#include "world/run.hpp"
#include "world/run_checkpoint.hpp"
#include "world/ship.hpp"
#include "world/unit_navigation.hpp"
#include "world/world.hpp"

struct StepContext;

namespace fight_staging {
inline constexpr std::int64_t SEED = 74192;
inline constexpr double TICK = 1.0 / 60.0;
inline constexpr double HUGE_HIT = 1e9;

// The run a fight is staged in: its records, the routes its units keep, the screen, the
// context of the world's step, and the game's own run operations.
struct Links {
    World& world;
    Ship& ship;
    Run& run;
    UnitNavigation& navigation;
    Screen& screen;
    std::function<StepContext&()> context;  // the game brings it up to date at each use
    std::function<void(std::int64_t seed, const std::string& difficulty)> start_endless;
    std::function<void()> make_room;
    // An enemy configured for the room; archetype -1 takes the kind's own.
    std::function<Enemy&(EnemyKind kind, Vec2 position, int archetype)> spawn_enemy;
    std::function<Value()> checkpoint;
    std::function<bool(const Value& snapshot)> restore_checkpoint;
};

// A run whose every room is on `map`; `room` is built.
inline void build_room(const Links& game, int room, int map = 0, const std::string& difficulty = "normal") {
    game.start_endless(SEED, difficulty);
    game.run.run_loadout.set("map_origin", Value(map));
    game.run.run_loadout.set("repeat_map", Value(true));
    game.run.room = room;
    game.make_room();
    game.screen = Screen::playing;
    game.ship.invulnerable = 0.0;
}

// No cover, enemies, rounds or hazards, and no wave coming.
inline void open_arena(const Links& game) {
    game.world.enemies.clear();
    game.world.wave_spawn_queue.clear();
    game.world.bullets.clear();
    game.world.hazards.clear();
    game.world.deployables.clear();
    game.world.walls.clear();
    game.world.base_walls.clear();
    game.world.arena_movers.clear();
    game.navigation.routes.clear();
    game.run.wave_wait = 999.0;
    game.ship.invulnerable = 0.0;
    game.screen = Screen::playing;
}

// The world, ship, run and step context an enemy's rules work with.
inline EnemyTurn enemy_turn(const Links& game) { return {game.world, game.ship, game.run, game.context()}; }

inline void hit(const Links& game, Enemy& enemy, double amount) {
    DamageRewards::damage_enemy(game.ship, game.run, game.context(), enemy, amount);
}

// The enemy at `index` defeated, with what its defeat gives.
inline void defeat(const Links& game, int index) {
    DamageRewards::defeat_enemy(game.world, game.ship, game.run, game.context(), index);
}

inline void enemy_ticks(const Links& game, double seconds, double dt = TICK) {
    for (long i = 0, n = std::lround(seconds / dt); i < n; ++i)
        EnemyTick::update_enemies(game.world, game.ship, game.run, game.context(), dt);
}

inline bool checkpoint_valid(const Links& game) { return RunCheckpoint::valid(game.checkpoint()); }
}  // namespace fight_staging
