/*
 * Checks the star map's fixed data and the geometry drawn from it. The tests go from the two
 * layers and their links, through the map a run is on, to the card rectangles, the anchors where
 * links leave a card and the routes between those anchors. Each step builds on the one before: a
 * route starts and ends at anchors, and an anchor lies on the edge of a card rectangle. Most
 * functions are static; the selection, the shown layer and the routes made for it belong to a
 * StarMap object.
 */
#include "sectors/star_map.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>

#include "sectors/space_backdrop.hpp"

namespace {

TEST(StarMapLayers, HoldEveryMapOnce) {
    std::multiset<int> maps(StarMap::LOWER.begin(), StarMap::LOWER.end());
    maps.insert(StarMap::UPPERS.begin(), StarMap::UPPERS.end());
    ASSERT_EQ(maps.size(), 32u);
    // With 32 entries in all, one of each number from 0 to 31 leaves no room for a repeat or a
    // number out of range.
    for (int map = 0; map < 32; ++map) EXPECT_EQ(maps.count(map), 1u) << map;
    for (int map : StarMap::LOWER) EXPECT_EQ(StarMap::layer_for(map), 0) << map;
    for (int map : StarMap::UPPERS) EXPECT_EQ(StarMap::layer_for(map), 1) << map;
}

TEST(StarMapLinks, NeighboursAndPortalIds) {
    const std::pair<int, std::vector<int>> cases[] = {
        {27, {4, 12, 20, 24, 25, 28, 31}}, {0, {1}}, {3, {1, 4, 19, 26}}, {8, {9}}, {16, {17}},
        {28, {6, 21, 26, 27, 29}}};
    for (const auto& [map, expected] : cases) EXPECT_EQ(StarMap::neighbours(map), expected) << map;
    // An id belongs to the pair, whichever end is named first, and a pair without a link gives an
    // empty id. J18 is not among the routes of either layer: the lower layer's ids run from J1 to
    // J17 and the upper layer's from J24 to J45.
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
    // A run that moves is on (origin + room - 1) % 32: origin 31 in room 3 gives 33 % 32 = 1, and
    // origin 5 in room 4 gives 8. Staying on the origin takes both the endless mode and
    // repeat_map. A run without an origin follows the legacy route, where room 12 is back on the
    // map of room 1.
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

TEST(StarMapCards, NeverOverlapWithinALayerAndStayOnTheCanvas) {
    const Rect2 canvas{0, 0, 1280, 720};
    for (int layer = 0; layer < 2; ++layer) {
        const std::span<const int> maps = StarMap::maps_of(layer);
        for (std::size_t i = 0; i < maps.size(); ++i) {
            EXPECT_TRUE(canvas.encloses(StarMap::rect(maps[i]))) << maps[i];
            // Starting at i + 1 compares each pair once and no card with itself. Cards of
            // different layers are not compared, so they may share space.
            for (std::size_t j = i + 1; j < maps.size(); ++j)
                EXPECT_FALSE(StarMap::rect(maps[i]).intersects(StarMap::rect(maps[j])))
                    << maps[i] << " " << maps[j];
        }
    }
}

TEST(StarMapCards, SitOnTheirPointsInAnyArea) {
    // The area starts at (60, 135), with a margin of 54 at the sides and 35 at top and bottom. Map
    // 0 sits at fractions 0.04 and 0.5 of what is left, so its point is (143.88, 366). Taking off
    // half of 86 by 48 gives a card that starts at (100.88, 342).
    EXPECT_EQ(StarMap::rect(0), (Rect2{60 + 54 + 0.04 * 747 - 43, 135 + 35 + 0.5 * 392 - 24, 86, 48}));
    EXPECT_EQ(StarMap::rect(27).size(), (Vec2{140, 82}));
    EXPECT_EQ(StarMap::rect(28).size(), (Vec2{140, 82}));
    EXPECT_EQ(StarMap::rect(26).size(), (Vec2{86, 48}));
    // The home hub's minimap passes its own small area.
    EXPECT_EQ(StarMap::point(16, {10, 20, 308, 170}), (Vec2{10 + 54 + 0.88 * 200, 20 + 35 + 0.97 * 100}));
}

TEST(StarMapState, MapsAreTheShownLayersCards) {
    StarMap map;
    // The begin and the end come from two calls, so maps must return a view of the same storage
    // each time, not a new container.
    EXPECT_TRUE(
        std::equal(map.maps().begin(), map.maps().end(), StarMap::LOWER.begin(), StarMap::LOWER.end()));
    map.layer = 1;
    EXPECT_TRUE(
        std::equal(map.maps().begin(), map.maps().end(), StarMap::UPPERS.begin(), StarMap::UPPERS.end()));
}

TEST(StarMapAnchors, SpreadTheLinksOfOneSideAlongIt) {
    struct Case {
        const char* label;
        int map, target;
        double along;  // 0 to 1 along the side, from its top or left inset
        Vec2 normal;
    };
    const Case cases[] = {
        {"1-1's one link leaves the middle of its right side", 0, 1, 0.5, {1, 0}},
        {"1-2 toward 1-1: left", 1, 0, 0.5, {-1, 0}},
        {"1-2 toward 1-3: the top, steeper than wide", 1, 2, 0.5, {0, -1}},
        {"1-2 toward 1-4: the bottom", 1, 3, 0.5, {0, 1}},
        {"4-1 toward 4-2: first of two on the right", 24, 25, 1.0 / 3, {1, 0}},
        {"4-1 toward 4-3: second of two on the right", 24, 26, 2.0 / 3, {1, 0}},
    };
    for (const Case& c : cases) {
        const StarMap::PortalAnchor anchor = StarMap::portal_anchor(c.map, c.target);
        const Rect2 card = StarMap::rect(c.map);
        EXPECT_EQ(anchor.normal, c.normal) << c.label;
        const bool side_is_vertical = c.normal.x != 0;
        // The links on a side split it evenly: one link sits at 1/2, two at 1/3 and 2/3. The
        // fraction runs over the side less 6 at each end. For map 0 that is y = 342 + 6 + 36 * 0.5
        // = 366, on the right edge at x = 186.88.
        const Vec2 expected =
            side_is_vertical
                ? Vec2{c.normal.x < 0 ? card.x : card.x + card.w, card.y + 6 + (card.h - 12) * c.along}
                : Vec2{card.x + 6 + (card.w - 12) * c.along, c.normal.y < 0 ? card.y : card.y + card.h};
        EXPECT_NEAR(anchor.pos.x, expected.x, 1e-9) << c.label;
        EXPECT_NEAR(anchor.pos.y, expected.y, 1e-9) << c.label;
    }
}

// Tests against the cards of one layer, each grown by the clearance, so a point that only comes
// close to a card counts as inside too.
bool inside_a_card(Vec2 point, int layer) {
    for (int map : StarMap::maps_of(layer))
        if (StarMap::rect(map).grown(StarMap::CARD_CLEARANCE).contains(point)) return true;
    return false;
}

// Every link of a layer gets a route from card to card, in link order; across the chart it
// runs in grid steps and never through a card.
TEST(StarMapRoutes, JoinTheCardsOfEachLayer) {
    for (int layer = 0; layer < 2; ++layer) {
        StarMap map;
        map.layer = layer;
        const std::vector<StarMap::ChartRoute>& routes = map.routes();
        ASSERT_EQ(routes.size(), layer == 0 ? 17u : 22u) << layer;
        for (std::size_t i = 0; i < routes.size(); ++i) {
            const StarMap::ChartRoute& route = routes[i];
            const std::string label = StarMap::portal_id(route.a, route.b);
            EXPECT_EQ(label, "J" + std::to_string(i + 1 + (layer == 0 ? 0 : 23)));
            // The fallback for a link without a grid path has exactly four points, so more than
            // four means that a path was found.
            ASSERT_GT(route.path.size(), 4u) << label << ": the grid found no path";
            EXPECT_EQ(route.path.front(), StarMap::portal_anchor(route.a, route.b).pos) << label;
            EXPECT_EQ(route.path.back(), StarMap::portal_anchor(route.b, route.a).pos) << label;
            // The first two and last two points lead out of the cards and so may lie within the
            // clearance. Writing k + 2 < size avoids a subtraction that would wrap round on an
            // unsigned size.
            for (std::size_t k = 2; k + 2 < route.path.size(); ++k) {
                EXPECT_FALSE(inside_a_card(route.path[k], layer)) << label << " point " << k;
                if (k > 2) {
                    // Exactly 6 means a straight step to the next grid point; a diagonal one would
                    // be about 8.5 long.
                    EXPECT_EQ((route.path[k] - route.path[k - 1]).length(), 6.0) << label << " step " << k;
                }
            }
        }
        // Comparing addresses shows that the second call hands out the stored list. Equal contents
        // would not show that.
        EXPECT_EQ(&map.routes(), &routes) << "made once per layer";
    }
}

TEST(StarMapRoutes, AnUnjoinableLinkIsDrawnAsADogLeg) {
    // With each cell solid the search cannot leave the first card. What remains is both anchors
    // and, between them, a point 8 out along each side's normal.
    const std::vector<bool> all_solid(StarMap::GRID_COLUMNS * StarMap::GRID_ROWS, true);
    const StarMap::ChartRoute route = StarMap::route(0, 1, all_solid);
    const StarMap::PortalAnchor a = StarMap::portal_anchor(0, 1);
    const StarMap::PortalAnchor b = StarMap::portal_anchor(1, 0);
    const std::vector<Vec2> expected = {a.pos, a.pos + a.normal * 8, b.pos + b.normal * 8, b.pos};
    EXPECT_EQ(route.path, expected);
}

TEST(StarMapState, StartsOnTheFirstMap) {
    const StarMap map;
    EXPECT_EQ(map.selected, 0);
    EXPECT_EQ(map.layer, 0);
}

}  // namespace
