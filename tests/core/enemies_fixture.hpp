#pragma once
// A run of the live game object with an open arena: no cover, no enemies, no waves coming,
// the ship not immune. Tests place enemies and cover by hand and drive the tick themselves.

#include <cmath>
#include <string>

#include "core/main.hpp"
#include "game_fixture.hpp"
#include "world/unit_navigation.hpp"

class EnemiesFixture : public GameFixture {
protected:
    static constexpr double TICK = 1.0 / 60.0;

    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(game().machinery && game().unit_navigation) << "the game object builds both components";
        open_run();
    }

    Main& open_run(const std::string& difficulty = "normal", int room = 1) {
        Main& g = game();
        g.start_run(74192, RunMode::endless, difficulty);
        g.run.room = room;
        open_arena();
        return g;
    }

    void open_arena() {
        Main& g = game();
        g.world.enemies.clear();
        g.world.wave_spawn_queue.clear();
        g.world.bullets.clear();
        g.world.deployables.clear();
        g.world.walls.clear();
        g.world.base_walls.clear();
        g.world.arena_movers.clear();
        g.unit_navigation->routes.clear();
        g.run.wave_wait = 999.0;
        g.ship.invulnerable = 0.0;
    }

    RecordId place(EnemyKind kind, Vec2 pos, int archetype = -1) {
        return game().spawn_enemy(kind, pos, archetype).id;
    }
    Enemy& enemy(RecordId id) {
        Enemy* found = game().world.find_enemy(id);
        EXPECT_NE(found, nullptr) << "enemy " << id << " is gone";
        return found ? *found : missing;
    }
    Enemy missing;  // stands in for a gone enemy so a failing test reads on

    void enemy_ticks(double seconds, double dt = TICK) {
        for (long i = 0, n = std::lround(seconds / dt); i < n; ++i) game().update_enemies(dt);
    }
};
