#include "sectors/jump_gate.hpp"

#include <gtest/gtest.h>

#include <set>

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

}  // namespace
