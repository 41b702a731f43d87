// The room and wave rules run on a bare world and run, with no game object around them.

#include <gtest/gtest.h>

#include <optional>

#include "enemies/enemy_roster.hpp"
#include "platform/rng.hpp"
#include "world/rooms_and_waves.hpp"
#include "world/run.hpp"
#include "world/world.hpp"

// Nightmare takes a chaser's 100 hp to 165 and its shield from 10 to 12.5, and a gate of 2 doubles
// these to 330 and 25. A boss gets only 150 hp, and a gunner ends with 20 more shield than a
// chaser. The gate leaves armor alone.
TEST(RoomRules, ToughenAppliesTheNightmareThenTheGate) {
    const struct {
        const char* label;
        EnemyKind kind;
        bool nightmare;
        std::optional<int> gate;
        double hp, shield, armor;
    } cases[] = {
        {"plain", EnemyKind::chaser, false, std::nullopt, 100, 10, 0.1},
        {"nightmare chaser", EnemyKind::chaser, true, std::nullopt, 165, 12.5, 0.18},
        {"nightmare gunner gains a shield", EnemyKind::gunner, true, std::nullopt, 165, 32.5, 0.18},
        {"nightmare boss", EnemyKind::boss, true, std::nullopt, 150, 12.5, 0.18},
        {"gate of 3", EnemyKind::chaser, false, 3, 300, 30, 0.1},
        {"both", EnemyKind::chaser, true, 2, 330, 25, 0.18},
    };
    for (const auto& c : cases) {
        Enemy enemy;
        enemy.kind = c.kind;
        // Current and maximum values start equal and have to stay equal, so toughening must scale
        // both.
        enemy.hp = enemy.max_hp = 100;
        enemy.shield = enemy.max_shield = 10;
        enemy.armor = 0.1;
        RoomsAndWaves::toughen(enemy, c.nightmare, c.gate);
        EXPECT_DOUBLE_EQ(enemy.hp, c.hp) << c.label;
        EXPECT_DOUBLE_EQ(enemy.max_hp, c.hp) << c.label;
        EXPECT_DOUBLE_EQ(enemy.shield, c.shield) << c.label;
        EXPECT_DOUBLE_EQ(enemy.max_shield, c.shield) << c.label;
        EXPECT_DOUBLE_EQ(enemy.armor, c.armor) << c.label;
    }
}

TEST(RoomRules, AWaveQueuesItsEnemiesWithinTheFieldBudget) {
    const struct {
        const char* label;
        int room;
        bool nightmare;
        std::size_t queued;
    } cases[] = {
        {"first room", 1, false, 5},
        {"first room on Nightmare", 1, true, 7},
        {"a late room stops at the budget", 40, false, World::ENEMY_LIMIT},
    };
    for (const auto& c : cases) {
        World world;
        ::Run run;
        run.room = c.room;
        run.run_difficulty = c.nightmare ? "nightmare" : "normal";
        // The flag is read back from the run, so the difficulty string set above takes part in the
        // result.
        RoomsAndWaves::queue_wave(world, run, run.nightmare());
        EXPECT_EQ(world.wave_spawn_queue.size(), c.queued) << c.label;
        EXPECT_EQ(run.wave, 1) << c.label;
        EXPECT_TRUE(world.enemies.empty()) << c.label << ": the queue lets them in later";
    }
}

TEST(RoomRules, AStalkerWaveComesWhenItsCountdownRunsOut) {
    World world;
    ::Run run;
    run.wave = 1;
    run.waves_total = 3;
    run.stalker_wave_timer = 0.5;
    // One enemy on the field lets the countdown decide: 0.5 less 0.25 leaves 0.25 and no wave, and
    // the second step brings it to exactly 0, which already counts as run out.
    world.enemies.push_back(Enemy{});
    EXPECT_FALSE(RoomsAndWaves::stalker_wave_due(world, run, 0.25));
    EXPECT_TRUE(RoomsAndWaves::stalker_wave_due(world, run, 0.25));
    // Starts the countdown afresh for the empty field. It still runs, from 0.5 to below zero, but
    // no stalker wave is reported.
    run.stalker_wave_timer = 0.5;
    world.enemies.clear();
    EXPECT_FALSE(RoomsAndWaves::stalker_wave_due(world, run, 1.0)) << "an empty field takes the ordinary gap";
    EXPECT_LT(run.stalker_wave_timer, 0.0);
}
