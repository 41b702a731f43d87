// Unit navigation: straight reach, route planning over cover corners, steering with the
// route cache and the fan of headings.

#include <gtest/gtest.h>

#include <cmath>

#include "world/arena_bodies.hpp"
#include "world/unit_navigation.hpp"
#include "enemies_fixture.hpp"

namespace {
// Covers x 600 to 640 and y 300 to 500. A body of radius 20 must therefore keep its centre above y
// 280 or below y 520 to pass.
const Rect2 COLUMN{600, 300, 40, 200};

// Every leg of the route from origin is in straight reach, and it ends at `goal`.
bool route_holds(const Main& g, Vec2 origin, const std::vector<Vec2>& route, Vec2 goal, double radius) {
    // An empty route fails at once, which also keeps back() from being called on an empty list.
    if (route.empty() || route.back().distance_to(goal) > 1e-9) return false;
    Vec2 from = origin;
    // The route does not contain its origin, so the first leg is measured from there and each
    // later one from the point before.
    for (const Vec2 point : route) {
        if (!UnitNavigation::clear(g.world, from, point, radius)) return false;
        from = point;
    }
    return true;
}
}  // namespace

class UnitNavigationTest : public EnemiesFixture {
protected:
    UnitNavigation& nav() { return *game().unit_navigation; }
};

TEST_F(UnitNavigationTest, StraightReach) {
    Main& g = game();
    g.world.walls = {COLUMN};
    // The column's top edge is y 300. A line at y 270 leaves 30 units for a radius of 20, one at
    // 285 leaves 15, and one at 280.03 leaves 19.97, which the slack forgives. The arena's top
    // edge is y 120, so radius 40 at y 150 sticks out by 10.
    const struct {
        const char* label;
        Vec2 a, b;
        double radius;
        bool clear;
    } cases[] = {
        {"open line", {200, 200}, {1000, 200}, 20, true},
        {"through the column", {500, 400}, {700, 400}, 20, false},
        {"beside the column, clear of it", {500, 270}, {700, 270}, 20, true},
        {"beside the column, too close", {500, 285}, {700, 285}, 20, false},
        {"grazing within the sweep's slack", {500, 280.03}, {700, 280.03}, 20, true},
        {"an end inside the column", {620, 400}, {620, 400}, 0, false},
        {"an end outside the arena", {50, 200}, {300, 200}, 0, false},
        {"an end outside the arena by less than the slack", {200, 139.995}, {300, 139.995}, 20, true},
        {"a body too big for the arena's edge", {200, 150}, {300, 150}, 40, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitNavigation::clear(g.world, c.a, c.b, c.radius), c.clear) << c.label;
}

TEST_F(UnitNavigationTest, PathInStraightReachIsTheGoalAlone) {
    Main& g = game();
    g.world.walls = {COLUMN};
    // The line runs 100 units above the column, so no corner is needed and the origin is not part
    // of the result.
    EXPECT_EQ(UnitNavigation::path(g.world, {200, 200}, {1000, 200}, 20), (std::vector<Vec2>{{1000, 200}}));
}

TEST_F(UnitNavigationTest, TargetInsideCoverIsReplacedByItsLegalPlace) {
    Main& g = game();
    g.world.walls = {COLUMN};
    const Vec2 inside{620, 400};
    // Uses the same point and radius as the path call, so both arrive at the same replacement for
    // the target.
    const Vec2 legal = ArenaBodies::recover(g.world, inside, 20);
    const std::vector<Vec2> route = UnitNavigation::path(g.world, {400, 400}, inside, 20);
    EXPECT_TRUE(route_holds(g, {400, 400}, route, legal, 20));
}

TEST_F(UnitNavigationTest, RouteGoesRoundTheColumn) {
    Main& g = game();
    g.world.walls = {COLUMN};
    const std::vector<Vec2> route = UnitNavigation::path(g.world, {560, 400}, {700, 400}, 20);
    // More than one point means that at least one turning point comes before the goal.
    EXPECT_GT(route.size(), 1u);
    EXPECT_TRUE(route_holds(g, {560, 400}, route, {700, 400}, 20));
}

TEST_F(UnitNavigationTest, NoRouteThroughAWallAcrossTheArena) {
    Main& g = game();
    // The wall fills the arena's full height, y 120 to 640, so there is no corner to go round. An
    // empty route is how path reports this.
    g.world.walls = {{600, 120, 40, 520}};
    EXPECT_TRUE(UnitNavigation::path(g.world, {300, 380}, {900, 380}, 20).empty());
}

TEST_F(UnitNavigationTest, SteerKeepsAFreeMotionAndATinyOne) {
    Main& g = game();
    const Vec2 tiny{0.5, 0.2};
    EXPECT_EQ(nav().steer(g.world, g.run.elapsed, NavUnit{1, {}}, {300, 380}, {900, 380}, tiny, 20), tiny);
    const Vec2 free{120, 0};
    EXPECT_EQ(nav().steer(g.world, g.run.elapsed, NavUnit{1, {}}, {300, 380}, {900, 380}, free, 20), free);
    // Neither call may leave an entry behind, since a cached route would take up one of the
    // limited places.
    EXPECT_TRUE(nav().routes.empty()) << "a target in straight reach needs no route";
}

TEST_F(UnitNavigationTest, SteerFollowsTheRouteAtTheWishedSpeed) {
    Main& g = game();
    g.world.walls = {COLUMN};
    const Vec2 from{560, 400};
    const Vec2 turned = nav().steer(g.world, g.run.elapsed, NavUnit{1, {}}, from, {700, 400}, {100, 0}, 20);
    EXPECT_NEAR(turned.length(), 100.0, 1e-9);
    ASSERT_EQ(nav().routes.size(), 1u);
    // The wished motion itself would fail this check: 30 units ahead is x 590, only 10 from the
    // column's face at 600, for a radius of 20.
    EXPECT_TRUE(UnitNavigation::clear(g.world, from, from + turned.normalized() * 30.0, 20));
}

TEST_F(UnitNavigationTest, RoutesAreCachedPerUnitUntilStaleOrMoved) {
    Main& g = game();
    g.world.walls = {COLUMN};
    g.run.elapsed = 10.0;
    const NavUnit unit{7, {}};
    nav().steer(g.world, g.run.elapsed, unit, {560, 400}, {700, 400}, {100, 0}, 20);
    ASSERT_EQ(nav().routes.size(), 1u);
    // Planned at 10.0 with a lifetime of 0.4 s.
    EXPECT_DOUBLE_EQ(nav().routes[0].until, 10.4);
    g.run.elapsed = 10.3;
    // The target has moved by 20 units, so the route is kept and its end time does not change.
    nav().steer(g.world, g.run.elapsed, unit, {560, 400}, {720, 400}, {100, 0}, 20);
    EXPECT_DOUBLE_EQ(nav().routes[0].until, 10.4) << "within its lifetime and 64 units the route holds";
    // The new target is 80 units from the one the route was planned for, so it is planned again at
    // 10.3 and holds until 10.7.
    nav().steer(g.world, g.run.elapsed, unit, {560, 400}, {700, 480}, {100, 0}, 20);
    EXPECT_DOUBLE_EQ(nav().routes[0].until, 10.7) << "a target moved more than 64 units is planned anew";
    nav().steer(g.world, g.run.elapsed, unit, {560, 400}, {700, 480}, {100, 0}, 13);
    // The new plan takes the place of the unit's old entry instead of adding a second one.
    EXPECT_EQ(nav().routes.size(), 1u);
    EXPECT_DOUBLE_EQ(nav().routes[0].radius, 13.0) << "another radius is planned anew";
    g.run.elapsed = 11.0;
    nav().steer(g.world, g.run.elapsed, unit, {560, 400}, {700, 480}, {100, 0}, 13);
    EXPECT_DOUBLE_EQ(nav().routes[0].until, 11.4) << "a stale route is planned anew";
}

TEST_F(UnitNavigationTest, EnemiesAndWingUnitsHaveTheirOwnRoutes) {
    Main& g = game();
    g.world.walls = {COLUMN};
    nav().steer(g.world, g.run.elapsed, NavUnit{1, {}}, {560, 400}, {700, 400}, {100, 0}, 20);
    nav().steer(g.world, g.run.elapsed, NavUnit::wing_unit("vex"), {560, 400}, {700, 400}, {100, 0}, 20);
    // Repeats the first call, so a count of two also shows that the enemy's entry is reused and
    // not displaced by the wing unit's.
    nav().steer(g.world, g.run.elapsed, NavUnit{1, {}}, {560, 400}, {700, 400}, {100, 0}, 20);
    EXPECT_EQ(nav().routes.size(), 2u);
}

TEST_F(UnitNavigationTest, TheThirtyThirdRoutePushesOutTheOldest) {
    Main& g = game();
    g.world.walls = {COLUMN};
    // All routes are planned at the same clock time, so the oldest is told by its place in the
    // list. Unit 1 drops out, and units 2 to 33 fill the 32 places.
    for (RecordId id = 1; id <= 33; ++id)
        nav().steer(g.world, g.run.elapsed, NavUnit{id, {}}, {560, 400}, {700, 400}, {100, 0}, 20);
    ASSERT_EQ(nav().routes.size(), UnitNavigation::MAX_ROUTES);
    EXPECT_EQ(nav().routes.front().unit, (NavUnit{2, {}}));
    EXPECT_EQ(nav().routes.back().unit, (NavUnit{33, {}}));
}

TEST_F(UnitNavigationTest, BoxedInUnitGetsNoMotion) {
    Main& g = game();
    // Four boxes enclose a room of 80 by 80 around the unit. It has 20 units to spare on each
    // side, but with no way out steer gives zero motion instead of pushing it against a wall.
    g.world.walls = {{540, 300, 120, 40}, {540, 420, 120, 40}, {540, 340, 20, 80}, {640, 340, 20, 80}};
    EXPECT_EQ(nav().steer(g.world, g.run.elapsed, NavUnit{1, {}}, {600, 380}, {900, 380}, {100, 0}, 20),
              Vec2{});
}

TEST_F(UnitNavigationTest, WingUnitGetsPastAColumn) {
    Main& g = game();
    g.world.walls = {COLUMN};
    const Vec2 ship{800, 380};
    Vec2 unit{580, 340};
    // Five seconds at speed 195 allow about 975 units of travel for a gap of some 220, so failing
    // to pass means the unit is stuck, not slow.
    for (int i = 0; i < 300; ++i) {
        const Vec2 wish = (ship - unit).normalized() * 195.0;
        const Vec2 motion =
            nav().steer(g.world, g.run.elapsed, NavUnit::wing_unit("vex"), unit, ship, wish, 13.0);
        // The motion is a speed per second and is scaled by the tick. The move then goes through
        // the cover check, so the unit cannot cut through the column.
        unit = ArenaBodies::move(g.world, unit, motion * TICK, 13.0);
    }
    EXPECT_GT(unit.x, 640.0);
    EXPECT_FALSE(ArenaBodies::inside_wall(g.world, unit, 13.0));
}

TEST_F(UnitNavigationTest, EnemyBehindAColumnReachesTheShip) {
    Main& g = game();
    g.world.walls = {COLUMN};
    g.ship.player = {800, 380};
    // Starts where the wing unit above does, but this time the enemy update itself has to do the
    // steering.
    const RecordId id = place(EnemyKind::chaser, {580, 340});
    for (int i = 0; i < 300; ++i) {
        g.ship.invulnerable = 999.0;
        g.update_enemies(TICK);
    }
    EXPECT_GT(enemy(id).pos.x, 640.0);
}

TEST_F(UnitNavigationTest, SegmentDistances) {
    EXPECT_DOUBLE_EQ(UnitNavigation::segment_distance({0, 0}, {10, 0}, {5, -5}, {5, 5}), 0.0);
    EXPECT_DOUBLE_EQ(UnitNavigation::segment_distance({0, 0}, {10, 0}, {0, 3}, {10, 3}), 3.0);
    // The nearest points are the ends {10, 0} and {13, 4}, which are 3 and 4 apart along the axes,
    // so the distance is 5.
    EXPECT_DOUBLE_EQ(UnitNavigation::segment_distance({0, 0}, {10, 0}, {13, 4}, {20, 4}), 5.0);
    // A segment of zero length counts as a point, so its length must not be divided by.
    EXPECT_DOUBLE_EQ(UnitNavigation::point_segment_distance({5, 5}, {0, 0}, {0, 0}), std::sqrt(50.0));
}
