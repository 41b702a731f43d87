/*
 * Tests where jump gates stand, how a room's cover is kept off them, which map a jump leads to and
 * what a jump changes in the run. JumpGate::reserve shifts the base cover and the movers out of
 * the clearances and rebuilds the walls, both on a direct call and after a checkpoint is restored.
 * Travel needs a cleared room: Main::jump then moves the run to a linked map, and JumpGate::tick
 * calls back with a target when the ship is near enough. The visited maps are kept in the run's
 * loadout, where JumpGate::destination finds the next one.
 */
#include "sectors/jump_gate.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/run_fixture.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/star_map.hpp"
#include "world/arena_bodies.hpp"
#include "world/machinery.hpp"
#include "world/run_checkpoint.hpp"

namespace {

TEST(JumpGate, CentreAndClearance) {
    // This is the middle of the arena rectangle {70, 120, 1140, 520}: 70 + 570 and 120 + 260.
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

// The portals must come in the order of StarMap::neighbours, because target and id are compared
// index by index. The set drops equal positions, so a slot used twice leaves it smaller than the
// portal list.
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

// The zone spans 40 to 60 on both axes. A box ending at x = 45 moves by -6, not -5, so leaving a
// zone adds one unit beyond touching, whereas the return into the bounds is exact: 105 back to 100
// is -5. When no legal place exists the shift is zero, and the caller keeps an overlapping box.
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

// Looks at the built walls and not at base_walls, since the boxes of sliders stand in the walls as
// well. The clearances depend on the run, whose map decides the portals, so they are asked for
// afresh on each call.
bool clear_of_clearances(const Main& g) {
    for (const Rect2& zone : JumpGate::clearances(g.run, g.gates->active()))
        for (const Rect2& wall : g.world.walls)
            if (wall.intersects(zone)) return false;
    return true;
}

TEST_F(JumpGateReserve, MovesCoverOffTheGateAndThePortalsOnce) {
    Main& g = stage_room(1);
    // Without movers the walls consist of the base cover alone, which the equality below relies
    // on.
    g.world.arena_movers.clear();
    const Vec2 portal = JumpGate::portals(g.run).front().pos;
    // The first box spans 600 to 660 by 340 to 400 and so covers the centre (640, 380), the second
    // is centred on the portal, and the third is out of the way.
    g.world.base_walls = {{600, 340, 60, 60}, {portal.x - 20, portal.y - 20, 40, 40}, {200, 200, 40, 40}};
    JumpGate::reserve(g.world, g.run, g.gates->active());
    EXPECT_EQ(g.world.walls, g.world.base_walls) << "walls are rebuilt from the base cover";
    EXPECT_EQ(g.world.base_walls[2], (Rect2{200, 200, 40, 40})) << "cover already clear stays";
    EXPECT_TRUE(clear_of_clearances(g));
    const std::vector<Rect2> once = g.world.base_walls;
    // Restoring a room reserves it again, so a second pass must not push cover a little further
    // every time.
    JumpGate::reserve(g.world, g.run, g.gates->active());
    EXPECT_EQ(g.world.base_walls, once) << "a second reservation moves nothing";
}

TEST_F(JumpGateReserve, JudgesSlidersBySweepAndGatesBySegment) {
    Main& g = stage_room(4);
    // With no base cover, the single wall counted at the end can only be the slider's box.
    g.world.base_walls.clear();
    ArenaMover slider;
    slider.kind = MoverKind::slider;
    slider.base = {500, 360, 30, 30};
    slider.travel = {60, 0};  // its sweep reaches into the centre gate's square
    ArenaMover gate;
    gate.kind = MoverKind::gate;
    gate.pos = {620, 250};
    gate.end = {660, 300};
    g.world.arena_movers = {slider, gate};
    JumpGate::reserve(g.world, g.run, g.gates->active());
    // The zone includes the margin, which is stricter than the bare clearance.
    const Rect2 zone = JumpGate::CLEARANCE.grown(JumpGate::CLEARANCE_MARGIN);
    const ArenaMover& moved = g.world.arena_movers[0];
    // The sweep joins the boxes at both ends of the travel. Before the move they start at x = 440
    // and 560, so with a width of 30 the sweep runs from 440 to 590. Judging the base alone would
    // miss cover that slides into the zone later.
    const Rect2 sweep = Rect2{moved.base.position() - moved.travel, moved.base.size()}.merged(
        Rect2{moved.base.position() + moved.travel, moved.base.size()});
    EXPECT_FALSE(sweep.intersects(zone));
    EXPECT_EQ(moved.travel, slider.travel) << "the travel is kept";
    const ArenaMover& burning = g.world.arena_movers[1];
    EXPECT_EQ(burning.end - burning.pos, gate.end - gate.pos) << "both ends move together";
    // A gate has no box, so its segment is wrapped in a rectangle and widened by 12 on every side.
    EXPECT_FALSE(Rect2(burning.pos, {}).merged(Rect2(burning.end, {})).grown(12).intersects(zone));
    EXPECT_EQ(g.world.walls.size(), 1u) << "the slider's box stands in the walls again";
}

TEST_F(JumpGateReserve, RestoredRoomsAreReservedAgain) {
    Main& g = stage_room(1);
    // Cover is put over the gate without a call to reserve, so the checkpoint stores the overlap
    // and the restore has to clear it.
    g.world.base_walls = {{600, 340, 60, 60}};
    g.world.walls = g.world.base_walls;
    ASSERT_TRUE(g.restore_checkpoint(g.checkpoint()));
    EXPECT_TRUE(clear_of_clearances(g));
}

// Every map, the rooms where cover and machinery change, and three seeds for the random
// cover sets: the cover keeps off the gate and the portals through a whole slider cycle, and
// every wave enemy enters clear of it.
TEST_F(JumpGateReserve, EveryMapRoomAndCoverSetKeepsTheGateAndPortalsClear) {
    for (int map = 0; map < 32; ++map)
        for (const int room : {1, 2, 3, 4, 6, 10, 12, 18})
            for (const std::int64_t seed : {74192, 5, 90001}) {
                Main& g = stage_room(room, "normal", RunMode::endless, seed, map);
                const std::string where = "map " + std::to_string(map) + " room " + std::to_string(room) +
                                          " seed " + std::to_string(seed);
                // Boss rooms place their boss themselves; wave enemies are placed at random.
                if (!g.boss_level()) {
                    g.spawn_wave();
                    g.pump_wave_spawns();
                    // Enemies are checked before the cover starts moving, because the rule
                    // concerns the place where they enter.
                    for (const Enemy& enemy : g.world.enemies)
                        EXPECT_TRUE(
                            ArenaBodies::clear_at(g.world, enemy.pos, ArenaBodies::enemy_radius(enemy)))
                            << where;
                }
                // The 120 steps of 0.1 add up to 12. The assertion stops at the first overlap, as
                // the remaining steps would mostly repeat the same message.
                for (int step = 0; step < 120; ++step) {
                    Machinery::move_cover(g.world, g.run, 0.1);
                    ASSERT_TRUE(clear_of_clearances(g)) << where << " at step " << step;
                }
            }
}

// Replaces the whole list of visited maps under the key that JumpGate::visits reads, stored as
// 64-bit integers in a Value array.
void set_visits(Main& g, const std::vector<int>& maps) {
    Value::Array visits;
    visits.reserve(maps.size());
    for (const int map : maps) visits.emplace_back(static_cast<std::int64_t>(map));
    g.run.run_loadout.set("gate_visits", Value(std::move(visits)));
}

class JumpGateDestination : public RunFixture {};

// Forward distance wraps at 32 maps. From map 3 the links 4, 19, 26 and 1 lie 1, 16, 23 and 30
// ahead, so 4 wins. From map 0 the one link is map 1, which is returned although it was visited,
// because the way to any unvisited map leads through it.
TEST_F(JumpGateDestination, IsTheFirstStepToTheNearestUnvisitedMap) {
    const struct {
        int current;
        std::vector<int> visited;
        int destination;
    } cases[] = {
        {3, {3}, 4},        // forward distance 1 beats 19, 26 and 1
        {1, {1, 2, 3}, 0},  // 0 is the only unvisited neighbour
        {27, {27}, 28},     // 28 is next in forward order
        {0, {0, 1}, 1},     // every neighbour visited: one step toward the nearest unvisited
    };
    for (const auto& c : cases) {
        Main& g = stage_room(1, "normal", RunMode::endless, 74192, c.current);
        set_visits(g, c.visited);
        EXPECT_EQ(JumpGate::destination(g.run), c.destination) << c.current;
    }
}

class JumpGateTravel : public RunFixture {
protected:
    // Makes the room count as cleared by holding the waves and setting the wave to the last one.
    // The visits are reset to the current map, which makes the next destination predictable.
    Main& cleared_on(int map, RunMode mode = RunMode::endless, int room = 1) {
        Main& g = stage_room(room, "normal", mode, 711, map);
        set_visits(g, {map});
        hold_waves();
        g.run.wave = g.run.waves_total;
        return g;
    }
};

// The same staging without the steps of cleared_on: the jump is refused and leaves map and room as
// they were.
TEST_F(JumpGateTravel, RefusedBeforeTheRoomIsCleared) {
    Main& g = stage_room(1, "normal", RunMode::endless, 711, 24);
    EXPECT_FALSE(g.jump());
    EXPECT_EQ(g.map_index(), 24);
    EXPECT_EQ(g.run.room, 1);
}

TEST_F(JumpGateTravel, CentreGateLandsOnTheDestinationKeepingTheRun) {
    Main& g = cleared_on(24);
    g.settle_level();
    g.run.pending_upgrades = 2;
    const std::string key = g.run.run_achievement_id;
    // Read before the jump, which adds the destination to the visits and so changes the answer.
    const int destination = JumpGate::destination(g.run);
    ASSERT_TRUE(g.jump());
    EXPECT_EQ(g.map_index(), destination);
    EXPECT_EQ(g.run.room, 2);
    EXPECT_EQ(g.run.pending_upgrades, 2);
    EXPECT_EQ(g.run.run_achievement_id, key);
    EXPECT_EQ(g.ship.player, JumpGate::CENTER);
    EXPECT_EQ(g.star_map->selected, destination);
    // rfind with position 0 can match at the start only, so this is a prefix test.
    EXPECT_EQ(g.banner.rfind("JUMP COMPLETE / MAP ", 0), 0u) << g.banner;
    EXPECT_EQ(JumpGate::visits(g.run), (std::vector<int>{24, destination}));

    // The checkpoint of the jump stands on the destination, and Endless stays there.
    const Value saved = g.checkpoint();
    EXPECT_EQ(StarMap::map_for(saved), destination);
    g.make_room();
    ASSERT_TRUE(g.restore_checkpoint(saved));
    EXPECT_EQ(g.map_index(), destination);
    // In Endless a higher room number does not move the map, unlike in the classic run below.
    g.run.room = 3;
    g.make_room();
    EXPECT_EQ(g.map_index(), destination);
}

TEST_F(JumpGateTravel, PortalsLeadOnlyToLinkedMaps) {
    Main& g = cleared_on(3);
    EXPECT_FALSE(g.jump(5)) << "1-6 is not linked to 1-4";
    ASSERT_TRUE(g.jump(26));
    EXPECT_EQ(g.map_index(), 26);
}

// In a classic run the map follows the room number, counted on from the place of the jump. Raising
// the room by one is enough to change map_index, with no room built in between.
TEST_F(JumpGateTravel, SixSectorsRunsContinueOneMapFurtherFromTheJump) {
    Main& g = cleared_on(0, RunMode::classic);
    ASSERT_TRUE(g.jump(1));
    EXPECT_EQ(g.map_index(), 1);
    g.run.room += 1;
    EXPECT_EQ(g.map_index(), 2) << "the next room is one map further";
}

// The room is cleared just as in the test above, so the refusal comes from its number.
TEST_F(JumpGateTravel, SixSectorsRoomSixCannotJump) {
    Main& g = cleared_on(0, RunMode::classic, 6);
    EXPECT_FALSE(g.jump());
}

TEST_F(JumpGateTravel, FlyingIntoThePortalOrTheGateJumps) {
    Main& g = cleared_on(0);
    g.announce_level_clear();
    ASSERT_TRUE(g.run.clear_announced);
    g.ship.player = JumpGate::portals(g.run).front().pos + Vec2{20, 0};
    // tick only reports the target it finds; the callback carries out the jump. The ship is 20
    // units from the portal, inside the reach of 27.
    JumpGate::tick(g.run, g.ship, g.gates->active(), [&](int target) { g.jump(target); });
    EXPECT_EQ(g.map_index(), 1) << "within 27 units of the portal";

    // Staged again so that the first jump does not count: this run starts on map 0 once more.
    Main& h = cleared_on(0);
    h.announce_level_clear();
    h.ship.player = JumpGate::CENTER + Vec2{40, 0};
    JumpGate::tick(h.run, h.ship, h.gates->active(), [&](int target) { h.jump(target); });
    EXPECT_EQ(h.map_index(), 0) << "40 units from the centre is not at the gate";
}

TEST_F(JumpGateTravel, AllMapsVisitedStartsTheTourOver) {
    Main& g = cleared_on(3);
    std::vector<int> all(32);
    for (int map = 0; map < 32; ++map) all[static_cast<std::size_t>(map)] = map;
    set_visits(g, all);
    // A list with all 32 maps reads back as the current map alone. Otherwise no unvisited map
    // would be left to head for.
    EXPECT_EQ(JumpGate::visits(g.run), std::vector<int>{3});
    EXPECT_EQ(JumpGate::destination(g.run), 4);
}

}  // namespace
