#include "sectors/jump_gate.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/machinery.hpp"
#include "core/run_checkpoint.hpp"
#include "core/run_fixture.hpp"
#include "sectors/star_map.hpp"

namespace {

TEST(JumpGate, CentreAndClearance) {
    EXPECT_EQ(JumpGate::CENTER, (Vec2{640, 380}));
    EXPECT_EQ(JumpGate::CLEARANCE.center(), JumpGate::CENTER);
}

TEST(JumpGate, PortalsFaceTheirLinkedMaps) {
    using P = JumpGate::Portal;
    const std::pair<int, std::vector<P>> cases[] = {
        {0, {{1, JumpGate::SLOTS[6], "J1"}}},
        {3,
         {{1, JumpGate::SLOTS[2], "J3"},
          {4, JumpGate::SLOTS[3], "J18"},
          {19, JumpGate::SLOTS[6], "J6"},
          {26, JumpGate::SLOTS[5], "J7"}}},
    };
    for (const auto& [map, portals] : cases) EXPECT_EQ(JumpGate::portals_of(map), portals) << map;
}

TEST(JumpGate, EveryMapGetsOneSlotPerLink) {
    for (int map = 0; map < 32; ++map) {
        const std::vector<JumpGate::Portal> portals = JumpGate::portals_of(map);
        ASSERT_EQ(portals.size(), StarMap::neighbours(map).size()) << map;
        std::set<std::pair<double, double>> places;
        for (std::size_t i = 0; i < portals.size(); ++i) {
            EXPECT_EQ(portals[i].target, StarMap::neighbours(map)[i]) << map;
            EXPECT_EQ(portals[i].id, StarMap::portal_id(map, portals[i].target)) << map;
            places.insert({portals[i].pos.x, portals[i].pos.y});
        }
        EXPECT_EQ(places.size(), portals.size()) << map << ": a slot used twice";
    }
}

TEST(JumpGate, ClearShiftTakesTheShortestLegalMove) {
    const Rect2 bounds{0, 0, 100, 100};
    const std::vector<Rect2> zone{{40, 40, 20, 20}};
    const struct {
        const char* label;
        Rect2 box;
        std::vector<Rect2> zones;
        Vec2 shift;
    } cases[] = {
        {"already clear", {0, 0, 10, 10}, zone, {0, 0}},
        {"touching a zone is clear", {30, 40, 10, 10}, zone, {0, 0}},
        {"over the zone's left edge", {35, 45, 10, 10}, zone, {-6, 0}},
        {"over the zone's bottom edge", {45, 55, 10, 10}, zone, {0, 6}},
        {"outside the bounds", {95, 0, 10, 10}, {}, {-5, 0}},
        {"nowhere to go", {0, 0, 100, 100}, zone, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(JumpGate::clear_shift(c.box, bounds, c.zones), c.shift) << c.label;
}

class JumpGateReserve : public RunFixture {};

bool clear_of_clearances(const Main& g) {
    for (const Rect2& zone : JumpGate::clearances(g))
        for (const Rect2& wall : g.world.walls)
            if (wall.intersects(zone)) return false;
    return true;
}

TEST_F(JumpGateReserve, MovesCoverOffTheGateAndThePortalsOnce) {
    Main& g = stage_room(1);
    g.world.arena_movers.clear();
    const Vec2 portal = JumpGate::portals(g).front().pos;
    g.world.base_walls = {{600, 340, 60, 60}, {portal.x - 20, portal.y - 20, 40, 40}, {200, 200, 40, 40}};
    JumpGate::reserve(g);
    EXPECT_EQ(g.world.walls, g.world.base_walls) << "walls are rebuilt from the base cover";
    EXPECT_EQ(g.world.base_walls[2], (Rect2{200, 200, 40, 40})) << "cover already clear stays";
    EXPECT_TRUE(clear_of_clearances(g));
    const std::vector<Rect2> once = g.world.base_walls;
    JumpGate::reserve(g);
    EXPECT_EQ(g.world.base_walls, once) << "a second reservation moves nothing";
}

TEST_F(JumpGateReserve, JudgesSlidersBySweepAndGatesBySegment) {
    Main& g = stage_room(4);
    g.world.base_walls.clear();
    ArenaMover slider;
    slider.kind = "slider";
    slider.base = {500, 360, 30, 30};
    slider.travel = {60, 0};  // its sweep reaches into the centre gate's square
    ArenaMover gate;
    gate.kind = "gate";
    gate.pos = {620, 250};
    gate.end = {660, 300};
    g.world.arena_movers = {slider, gate};
    JumpGate::reserve(g);
    const Rect2 zone = JumpGate::CLEARANCE.grown(JumpGate::CLEARANCE_MARGIN);
    const ArenaMover& moved = g.world.arena_movers[0];
    const Rect2 sweep = Rect2{moved.base.position() - moved.travel, moved.base.size()}.merged(
        Rect2{moved.base.position() + moved.travel, moved.base.size()});
    EXPECT_FALSE(sweep.intersects(zone));
    EXPECT_EQ(moved.travel, slider.travel) << "the travel is kept";
    const ArenaMover& burning = g.world.arena_movers[1];
    EXPECT_EQ(burning.end - burning.pos, gate.end - gate.pos) << "both ends move together";
    EXPECT_FALSE(Rect2(burning.pos, {}).merged(Rect2(burning.end, {})).grown(12).intersects(zone));
    EXPECT_EQ(g.world.walls.size(), 1u) << "the slider's box stands in the walls again";
}

TEST_F(JumpGateReserve, RestoredRoomsAreReservedAgain) {
    Main& g = stage_room(1);
    g.world.base_walls = {{600, 340, 60, 60}};
    g.world.walls = g.world.base_walls;
    ASSERT_TRUE(RunCheckpoint::restore(g, RunCheckpoint::snapshot(g)));
    EXPECT_TRUE(clear_of_clearances(g));
}

TEST_F(JumpGateReserve, EveryBuiltRoomKeepsTheGateClear) {
    for (int map = 0; map < 32; ++map) {
        Main& g = stage_room(2, "normal", "endless", 74192, map);
        EXPECT_TRUE(clear_of_clearances(g)) << map;
    }
}

}  // namespace
