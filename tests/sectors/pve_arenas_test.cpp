/*
 * Tests the cover that regular sector rooms are built with and the placing of enemies clear of it.
 * PveArenas::selected gives the index of a duel arena or -1; an arena sector takes that arena's
 * walls and moving walls, while other sectors use a fixed layout or the room builder's cover.
 * JumpGate may shift the cover afterwards, so tests compare counts, travel and timing where exact
 * positions could differ. PveArenas::place_spawn works on the walls as they stand when it is
 * called.
 */
#include "sectors/pve_arenas.hpp"

#include <gtest/gtest.h>

#include "core/run_fixture.hpp"
#include "sectors/arena_maps.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"
#include "sectors/sector_layouts.hpp"
#include "world/arena_bodies.hpp"
#include "world/run_checkpoint.hpp"

namespace {

class PveArenasPlaceSpawn : public RunFixture {};

// The wall spans 600 to 680 by 300 to 380. Its middle is 40 units from every side, so an enemy
// there must move by more than that, yet by less than 80. The grazing enemy has its centre 20
// units above the wall, and only its radius makes it overlap.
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
        PveArenas::place_spawn(g.world, enemy);
        EXPECT_TRUE(ArenaBodies::clear_at(g.world, enemy.pos, ArenaBodies::enemy_radius(enemy))) << c.label;
        // Positions are compared exactly: an enemy that is already clear must not be nudged at
        // all.
        EXPECT_EQ(enemy.pos != c.pos, c.moves) << c.label;
        EXPECT_LT(enemy.pos.distance_to(c.pos), 80.0) << c.label << ": the nearest clear place";
    }
}

TEST_F(PveArenasPlaceSpawn, RandomWaveEnemiesEnterClearOfCover) {
    Main& g = stage_room(10, "normal", RunMode::endless, 74192, 1);  // "1-2", Split Lanes
    g.spawn_wave();
    // Without this the loop below would pass on an empty wave.
    ASSERT_FALSE(g.world.enemies.empty());
    for (const Enemy& enemy : g.world.enemies)
        EXPECT_TRUE(ArenaBodies::clear_at(g.world, enemy.pos, ArenaBodies::enemy_radius(enemy)));
}

class PveArenasConfigure : public RunFixture {};

// Map indices: 2 "1-3", 8 "2-1", 10 "2-3", 18 "3-3", 25 "4-2", 26 "4-3", 27 "4-4".
TEST_F(PveArenasConfigure, ArenaSectorsTakeTheirDuelMapCover) {
    const struct {
        int map;
        int arena;
        const char* banner;
        std::size_t sliders;
    } cases[] = {
        {2, 0, "1-3 / CIRCUIT FOUNDRY", 2},  {10, 1, "2-3 / TIDAL EXCHANGE", 0},
        {18, 2, "3-3 / SOLAR ORCHARD", 2},   {25, 3, "4-2 / FRACTURE VAULT", 0},
        {26, 0, "4-3 / CIRCUIT FOUNDRY", 2}, {27, 2, "4-4 / SOLAR ORCHARD", 2},
    };
    // Arenas 0 and 2 each occur on two maps and bring two sliders, while arenas 1 and 3 have none.
    // The banner carries the sector's own label, so the same arena reads differently on maps 2 and
    // 26.
    for (const auto& c : cases) {
        // Room 4 has machinery movers in ordinary sectors; arena sectors drop them.
        Main& g = stage_room(4, "normal", RunMode::endless, 74192, c.map);
        EXPECT_EQ(PveArenas::selected(g.run, g.gates->active(), g.boss_level()), c.arena) << c.map;
        EXPECT_EQ(g.banner, c.banner) << c.map;
        ASSERT_EQ(g.world.base_walls.size(), 6u) << c.map;
        EXPECT_EQ(g.world.arena_movers.size(), c.sliders) << c.map;
        for (const ArenaMover& mover : g.world.arena_movers)
            EXPECT_EQ(mover.kind, MoverKind::slider) << c.map;
        // The walls hold the slider boxes besides the six base walls, and the total must still fit
        // the limit of a checkpoint.
        EXPECT_LE(g.world.walls.size(), RunCheckpoint::MAX_WALLS) << c.map;
    }
}

// A duel wall moves by sin(rate * t) and a slider by sin((t + phase) * FULL_TURN / period), so
// with phase 0 they agree when the period is FULL_TURN / rate. A rate of 0.5 gives a period of
// about 12.57, and at t = 3.7 both are sin(1.85).
TEST_F(PveArenasConfigure, SlidersMoveAsTheDuelMapsMovingWalls) {
    for (const int map : {2, 18}) {
        Main& g = stage_room(1, "normal", RunMode::endless, 74192, map);
        const std::vector<ArenaMaps::MovingWall> duel =
            ArenaMaps::moving_walls(PveArenas::selected(g.run, g.gates->active(), g.boss_level()));
        ASSERT_EQ(g.world.arena_movers.size(), duel.size());
        for (std::size_t i = 0; i < duel.size(); ++i) {
            const ArenaMover& slider = g.world.arena_movers[i];
            EXPECT_EQ(slider.travel, duel[i].travel) << map;
            EXPECT_EQ(slider.phase, 0.0) << map;
            // The same offset at the same elapsed time, once the gate has moved the base.
            const double t = 3.7;
            const double offset = std::sin((t + slider.phase) * FULL_TURN / slider.period);
            EXPECT_NEAR(offset, std::sin(duel[i].rate * t), 1e-9) << map;
        }
    }
}

TEST_F(PveArenasConfigure, LayoutSectorsAreTheSameEveryRun) {
    std::vector<Rect2> first;
    for (const std::int64_t seed : {1, 74192, 90001}) {
        Main& g = stage_room(3, "normal", RunMode::endless, seed, 1);  // "1-2", Split Lanes
        EXPECT_EQ(g.banner, "Split Lanes");
        ASSERT_EQ(g.world.base_walls.size(), 4u);
        // The first seed supplies the reference for the other two. The size assertion above makes
        // sure that it is not empty, so it is taken just once.
        if (first.empty()) first = g.world.base_walls;
        EXPECT_EQ(g.world.base_walls, first) << seed;
    }
}

// A boss room overrides the sector: map 2 has arena 0 in room 4 but yields -1 in room 6. The
// checks are negative, because the room builder's cover may vary while the duel cover and the
// layout name must stay out.
TEST_F(PveArenasConfigure, BattleBossAndHexanestRoomsKeepTheRoomBuilderCover) {
    const struct {
        const char* label;
        int map;
        int room;
        bool bare;  // boss and Hexanest rooms are built without cover
    } cases[] = {
        {"4-1", 24, 2, false},
        {"4-5", 28, 2, false},
        {"boss room of 1-3", 2, 6, true},
        {"Hexanest 1-6", 5, 2, true},
    };
    for (const auto& c : cases) {
        Main& g = stage_room(c.room, "normal", RunMode::endless, 74192, c.map);
        EXPECT_EQ(PveArenas::selected(g.run, g.gates->active(), g.boss_level()), -1) << c.label;
        EXPECT_NE(g.banner, std::string(SectorLayouts::name_for(c.map))) << c.label;
        if (c.bare) {
            EXPECT_TRUE(g.world.base_walls.empty()) << c.label;
        }
        for (const auto& duel : ArenaMaps::WALLS)
            EXPECT_NE(g.world.base_walls, std::vector<Rect2>(duel.begin(), duel.end())) << c.label;
    }
}

TEST_F(PveArenasConfigure, ArenaSectorRestoreKeepsSlidersAndClock) {
    Main& g = stage_room(1, "normal", RunMode::endless, 74192, 2);
    g.run.arena_clock = 12.5;
    const Value saved = g.checkpoint();
    // Copied before make_room rebuilds the world. The restored bases must match exactly, which
    // also shows that reserving the room again moves nothing.
    const std::vector<ArenaMover> movers = g.world.arena_movers;
    g.make_room();
    ASSERT_TRUE(g.restore_checkpoint(saved));
    EXPECT_EQ(g.run.arena_clock, 12.5);
    ASSERT_EQ(g.world.arena_movers.size(), movers.size());
    for (std::size_t i = 0; i < movers.size(); ++i) EXPECT_EQ(g.world.arena_movers[i].base, movers[i].base);
}

}  // namespace
