/*
 * Checks how circular bodies meet the arena's edges and rectangular cover: overlap, radii,
 * movement, pushing out, recovery and the number of sweep steps. Each test calls the static body
 * functions with chosen positions and compares the result with hand-worked coordinates. Functions
 * that need surroundings take them from the world, so a test places cover by setting the wall list
 * before the call. Other bodies never count as obstacles here.
 */
#include <limits>
#include <utility>

#include "world/arena_bodies.hpp"
#include "run_fixture.hpp"

namespace {
class ArenaBodiesRules : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        stage_room(1);
        // Runs after the room is staged; tests that need cover add their own walls.
        open_arena();
    }
};
using Bodies = Main::Bodies;
}  // namespace

TEST_F(ArenaBodiesRules, CirclesOverlapRectanglesOnlyWhenStrictlyInside) {
    const Rect2 box{100, 100, 50, 50};
    // The box spans 100 to 150 both ways. From x = 95 its edge is 5 away, so radius 6 overlaps and
    // 5 only touches. From (160, 160) the corner is about 14.14 away, just beyond radius 14.
    EXPECT_TRUE(Bodies::circle_intersects_rect({125, 125}, 1, box));
    EXPECT_TRUE(Bodies::circle_intersects_rect({95, 125}, 6, box));
    EXPECT_FALSE(Bodies::circle_intersects_rect({95, 125}, 5, box)) << "touching is no overlap";
    EXPECT_FALSE(Bodies::circle_intersects_rect({160, 160}, 14, box));
}

TEST_F(ArenaBodiesRules, BodyRadiiFollowTheKind) {
    Main& g = game();
    const double expected[] = {21, 32, 34, 51};
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(Bodies::enemy_radius(g.spawn_enemy(static_cast<EnemyKind>(kind), {700, 380})),
                  expected[kind])
            << kind;
    // A copy of the last spawned enemy, so the world keeps its own. The fragment mark makes radius
    // 26 count as 40 instead of the 51 its kind would give.
    Enemy core = g.world.enemies.back();
    core.radius = 26.0;
    core.extra.set("boss_fragment", Value(1));
    EXPECT_EQ(Bodies::enemy_radius(core), 40.0);
    EXPECT_EQ(Bodies::player_radius(), 40.0);
}

TEST_F(ArenaBodiesRules, ZeroMovesFromTheCornersLandInsideTheArena) {
    Main& g = game();
    const std::pair<Vec2, Vec2> cases[] = {
        {{0, 0}, {110, 160}}, {{1280, 0}, {1170, 160}}, {{0, 720}, {110, 600}}, {{1280, 720}, {1170, 600}}};
    // Even with no motion the position is held to x 110 to 1170 and y 160 to 600, the range for
    // the ship's centre.
    for (const auto& [from, to] : cases) EXPECT_EQ(Bodies::move_player(g.world, from, {}), to);
}

TEST_F(ArenaBodiesRules, BodiesPassThroughEachOther) {
    Main& g = game();
    // Stands at x = 600, in the middle of the path from 400 to 800, yet the full distance is
    // covered.
    g.spawn_enemy(EnemyKind::chaser, {600, 380});
    const Vec2 passed = Bodies::move_player(g.world, {400, 380}, {400, 0});
    EXPECT_NEAR(passed.x, 800.0, 1e-9);
    EXPECT_EQ(passed.y, 380.0);
    Enemy& enemy = g.world.enemies.back();
    enemy.pos = g.ship.player;
    EXPECT_EQ(Bodies::move_enemy(g.world, enemy, {}), g.ship.player);
}

TEST_F(ArenaBodiesRules, AMoveIntoCoverSlidesAlongIt) {
    Main& g = game();
    g.world.walls = {{500, 240, 60, 280}};
    // The wall's left face is at x = 500, so a radius of 40 stops x at 460 or less. The y part is
    // kept whole: 380 + 120 = 500.
    const Vec2 end = Bodies::move_player(g.world, {400, 380}, {300, 120});
    EXPECT_NEAR(end.y, 500.0, 1e-9);
    EXPECT_LE(end.x, 460.0);
    EXPECT_FALSE(g.inside_wall(end, 40.0));
}

TEST_F(ArenaBodiesRules, PushOutPicksTheNearestFreeSide) {
    Main& g = game();
    const Rect2 box{600, 340, 80, 80};
    // Results keep a gap of 2 beyond the radius: left is 600 - 20 - 2 = 578, right is 680 + 20 + 2
    // = 702.
    EXPECT_EQ(Bodies::push_out(g.world, {640, 380}, box, 20), (Vec2{578, 380})) << "equal sides: left first";
    EXPECT_EQ(Bodies::push_out(g.world, {675, 380}, box, 20), (Vec2{702, 380}));
    EXPECT_EQ(Bodies::push_out(g.world, {300, 380}, box, 20), (Vec2{300, 380})) << "far from the box";
    // At x = 578 the body would reach into the second wall, which ends at 580. Right and up are
    // then equally near, and right is taken.
    g.world.walls = {box, {540, 300, 40, 200}};
    EXPECT_EQ(Bodies::push_out(g.world, {640, 380}, box, 20), (Vec2{702, 380}))
        << "left blocked by other cover";
}

TEST_F(ArenaBodiesRules, ASpawnOnTheShipInTheCornerStaysInsideAndNear) {
    Main& g = game();
    g.ship.player = {110, 160};
    Enemy& enemy = g.spawn_enemy(EnemyKind::chaser, g.ship.player);
    const Vec2 settled = Bodies::recover(g.world, enemy.pos, Bodies::enemy_radius(enemy));
    EXPECT_LE(settled.distance_to(g.ship.player), 5.0);
    EXPECT_TRUE(Bodies::clear_at(g.world, settled, Bodies::enemy_radius(enemy)));
}

TEST_F(ArenaBodiesRules, SweepStepsStayWithinTheirBoundForAnyMotion) {
    // Lengths are divided by 6 and rounded up, so 12 gives 2, 13 gives 3, and no motion still
    // gives 1. Huge, infinite and NaN values must be capped before becoming an int, because
    // converting them directly is undefined in C++.
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<Vec2, int> cases[] = {
        {{0, 0}, 1},
        {{12, 0}, 2},
        {{13, 0}, 3},
        {{1e11, 0}, Bodies::MAX_SWEEP_STEPS},
        {{4.8e40, 0}, Bodies::MAX_SWEEP_STEPS},
        {{inf, 0}, Bodies::MAX_SWEEP_STEPS},
        {{nan, 0}, Bodies::MAX_SWEEP_STEPS},
    };
    for (const auto& [motion, expected] : cases)
        EXPECT_EQ(Bodies::sweep_steps(motion, 6.0), expected) << motion.x;
}
