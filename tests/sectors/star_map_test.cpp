#include "sectors/star_map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "sectors/space_backdrop.hpp"

namespace {

TEST(StarMapLayers, HoldEveryMapOnce) {
    std::multiset<int> maps(StarMap::LOWER.begin(), StarMap::LOWER.end());
    maps.insert(StarMap::UPPERS.begin(), StarMap::UPPERS.end());
    ASSERT_EQ(maps.size(), 32u);
    for (int map = 0; map < 32; ++map) EXPECT_EQ(maps.count(map), 1u) << map;
    for (int map : StarMap::LOWER) EXPECT_EQ(StarMap::layer_for(map), 0) << map;
    for (int map : StarMap::UPPERS) EXPECT_EQ(StarMap::layer_for(map), 1) << map;
}

TEST(StarMapLinks, NeighboursAndPortalIds) {
    const std::pair<int, std::vector<int>> cases[] = {
        {27, {4, 12, 20, 24, 25, 28, 31}}, {0, {1}}, {3, {1, 4, 19, 26}}, {8, {9}}, {16, {17}},
        {28, {6, 21, 26, 27, 29}}};
    for (const auto& [map, expected] : cases) EXPECT_EQ(StarMap::neighbours(map), expected) << map;
    EXPECT_EQ(StarMap::portal_id(3, 4), "J18");
    EXPECT_EQ(StarMap::portal_id(4, 3), "J18");
    EXPECT_EQ(StarMap::portal_id(0, 1), "J1");
    EXPECT_EQ(StarMap::portal_id(31, 27), "J45");
    EXPECT_EQ(StarMap::portal_id(0, 2), "");
}

TEST(StarMapLinks, LinksAreSymmetricAndEveryMapIsLinked) {
    for (int map = 0; map < 32; ++map) {
        const std::vector<int> around = StarMap::neighbours(map);
        EXPECT_FALSE(around.empty()) << map;
        EXPECT_LE(around.size(), 7u) << map;
        for (int other : around) {
            const std::vector<int> back = StarMap::neighbours(other);
            EXPECT_TRUE(std::find(back.begin(), back.end(), map) != back.end()) << map << "-" << other;
        }
    }
}

Value run_record(const char* mode, Value room, Value loadout) {
    return Value::Dictionary{
        {"run_mode", mode}, {"room", std::move(room)}, {"run_loadout", std::move(loadout)}};
}

TEST(StarMapMapFor, FollowsTheRunsMapKeys) {
    const Value endless_repeat = Value::Dictionary{{"map_origin", 5}, {"repeat_map", true}};
    const Value origin_31 = Value::Dictionary{{"map_origin", 31}};
    const Value no_keys = Value(Value::Dictionary{});
    const int three_three = SpaceBackdrop::index_of("3-3");
    struct Case {
        const char* label;
        Value run;
        int map;
    };
    const Case cases[] = {
        {"endless stays on its origin", run_record("endless", 9, endless_repeat), 5},
        {"six sectors moves one map a room", run_record("classic", 3, origin_31), 1},
        {"endless without repeat moves too", run_record("endless", 2, origin_31), 0},
        {"a real room number counts", run_record("classic", 3.0, origin_31), 1},
        {"legacy route room 1", run_record("classic", 1, no_keys), three_three},
        {"legacy route room 2", run_record("classic", 2, no_keys), SpaceBackdrop::index_of("3-1")},
        {"legacy route wraps at room 12", run_record("classic", 12, no_keys), three_three},
        {"repeat without endless moves on", run_record("classic", 4, endless_repeat), 8},
    };
    for (const Case& c : cases) EXPECT_EQ(StarMap::map_for(c.run), c.map) << c.label;
}

TEST(StarMapState, StartsOnTheFirstMap) {
    const StarMap map;
    EXPECT_EQ(map.selected, 0);
    EXPECT_EQ(map.layer, 0);
}

}  // namespace
