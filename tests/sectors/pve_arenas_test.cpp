#include "sectors/pve_arenas.hpp"

#include <gtest/gtest.h>

#include "core/arena_bodies.hpp"
#include "core/run_fixture.hpp"

namespace {

class PveArenasPlaceSpawn : public RunFixture {};

TEST_F(PveArenasPlaceSpawn, MovesOnlyEnemiesThatAreNotClear) {
    Main& g = stage_room(1);
    hold_waves();
    g.world.walls = {{600, 300, 80, 80}};
    const struct {
        const char* label;
        Vec2 pos;
        bool moves;
    } cases[] = {
        {"clear", {300, 400}, false},
        {"inside cover", {640, 340}, true},
        {"grazing cover", {640, 300 - 20}, true},
        {"across the arena edge", {75, 400}, true},
    };
    for (const auto& c : cases) {
        Enemy& enemy = g.spawn_enemy(EnemyKind::chaser, c.pos);
        PveArenas::place_spawn(g, enemy);
        EXPECT_TRUE(ArenaBodies::clear_at(g.world, enemy.pos, ArenaBodies::enemy_radius(enemy))) << c.label;
        EXPECT_EQ(enemy.pos != c.pos, c.moves) << c.label;
        EXPECT_LT(enemy.pos.distance_to(c.pos), 80.0) << c.label << ": the nearest clear place";
    }
}

TEST_F(PveArenasPlaceSpawn, RandomWaveEnemiesEnterClearOfCover) {
    Main& g = stage_room(10, "normal", "endless", 74192, 1);  // "1-2", Split Lanes
    g.spawn_wave();
    ASSERT_FALSE(g.world.enemies.empty());
    for (const Enemy& enemy : g.world.enemies)
        EXPECT_TRUE(ArenaBodies::clear_at(g.world, enemy.pos, ArenaBodies::enemy_radius(enemy)));
}

}  // namespace
