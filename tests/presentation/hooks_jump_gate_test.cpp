// The jump gate on the arena: hidden during gate runs, the portals and the centre gate dim
// until the room is cleared and lit after, the centre's destination by the visited maps.

#include <numbers>

#include "hooks_fixture.hpp"
#include "presentation/jump_gate_art.hpp"
#include "sectors/galaxy_gates.hpp"
#include "sectors/jump_gate.hpp"

namespace {

const Color GATE_DIM = Color::hex("596877");
const Color GATE_LIT = Color::hex("a99dff");
const Color PORTAL_DIM = Color::hex("506775");
const Color PORTAL_LIT = Color::hex("60eadf");

class HookJumpGate : public HooksFixture {
protected:
    // An Endless run held on `map`, having visited `visited`.
    Main& on_map(int map, const std::vector<int>& visited) {
        Main& g = quiet_run();
        g.run.run_mode = RunMode::endless;
        g.run.run_loadout.set("map_origin", map);
        g.run.run_loadout.set("repeat_map", true);
        Value::Array entries;
        for (const int v : visited) entries.emplace_back(v);
        g.run.run_loadout.set("gate_visits", Value(entries));
        return g;
    }
    Picture gate() {
        Main& g = game();
        return drawn([&](Canvas& canvas) {
            JumpGateArt::draw(canvas, g.run, *g.gates, g.room_cleared(), g.clock_time);
        });
    }
    // A point of the centre gate's inner ring between two studs.
    static Vec2 inner_ring() {
        return JumpGate::CENTER + Vec2::from_angle(-std::numbers::pi / 2 + std::numbers::pi / 24) * 44;
    }
};

TEST(JumpGateRule, HiddenDuringGateRunsOnly) {
    EXPECT_TRUE(JumpGate::visible_during(false));
    EXPECT_FALSE(JumpGate::visible_during(true));
}

TEST_F(HookJumpGate, VisibleInAnOrdinaryRun) {
    Main& g = quiet_run();
    EXPECT_TRUE(JumpGate::visible_during(g.gates->active()));
}

TEST_F(HookJumpGate, DimUntilTheRoomIsCleared) {
    Main& g = on_map(0, {0});
    g.run.wave = 0;  // a wave still to come
    ASSERT_FALSE(g.room_cleared());
    const Picture waiting = gate();
    const Vec2 portal = JumpGate::SLOTS[6];  // "1-1" links only to "1-2", on the right
    EXPECT_TRUE(near(waiting, inner_ring(), GATE_DIM, 40)) << "the centre";
    EXPECT_TRUE(near(waiting, portal + Vec2{-26, 0}, PORTAL_DIM, 40)) << "the portal";

    g.run.wave = g.run.waves_total;
    ASSERT_TRUE(g.room_cleared());
    const Picture ready = gate();
    EXPECT_TRUE(near(ready, inner_ring(), GATE_LIT, 40));
    EXPECT_TRUE(near(ready, portal + Vec2{-26, 0}, PORTAL_LIT, 40));

    for (const Picture* picture : {&waiting, &ready}) {
        EXPECT_GT(picture->ink_bounds({portal.x - 40, portal.y + 30, 80, 20}).w, 30) << "the portal's label";
        EXPECT_GT(picture->ink_bounds({540, 445, 200, 20}).w, 40) << "the centre's label";
        EXPECT_TRUE(blank(*picture, {730, 300, 340, 160})) << "nothing between the gate and the portal";
        EXPECT_TRUE(blank(*picture, {90, 340, 70, 80})) << "no portal on an unlinked slot";
    }
}

TEST_F(HookJumpGate, TheCentreLeadsTowardTheNearestUnvisitedMap) {
    const struct {
        int map;
        std::vector<int> visited;
        int destination;
    } cases[] = {{3, {3}, 4}, {1, {1, 2, 3}, 0}, {27, {27}, 28}};
    for (const auto& c : cases)
        EXPECT_EQ(JumpGate::destination(on_map(c.map, c.visited).run), c.destination) << c.map;
}

TEST_F(HookJumpGate, AFullTourStartsOverFromTheCurrentMap) {
    std::vector<int> all;
    for (int map = 0; map < 32; ++map) all.push_back(map);
    EXPECT_EQ(JumpGate::visits(on_map(5, all).run), std::vector<int>{5});
    EXPECT_EQ(JumpGate::visits(on_map(5, {7, 7, 2}).run), (std::vector<int>{7, 2, 5}))
        << "once each, current last";
}

}  // namespace
