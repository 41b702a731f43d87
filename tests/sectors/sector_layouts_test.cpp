/*
 * Checks the fixed cover layouts: how a map index picks one, and that their walls fit the arena.
 */
#include "sectors/sector_layouts.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SectorLayouts, ChosenByMapIndexModuloSix) {
    const std::pair<int, const char*> cases[] = {{0, "Flank Islands"},    {1, "Split Lanes"},
                                                 {6, "Flank Islands"},    {11, "Broken Arc"},
                                                 {15, "Perimeter Cover"}, {-1, "Broken Arc"}};
    // Indices 11 and -1 both pick the last of the six layouts. A plain C++ remainder of -1 would
    // stay negative, so the index has to be wrapped upwards.
    for (const auto& [map, name] : cases) EXPECT_EQ(SectorLayouts::name_for(map), name) << map;
    EXPECT_EQ(SectorLayouts::tactic_for(2), "Weave between pillars to dodge");
    const std::vector<Rect2> walls = SectorLayouts::walls_for(4);
    ASSERT_EQ(walls.size(), 4u);
    EXPECT_EQ(walls[1], (Rect2{400, 440, 100, 90}));
}

TEST(SectorLayouts, WallsStayInsideTheArenaWithoutOverlapping) {
    const Rect2 arena{70, 120, 1140, 520};
    for (const auto& layout : SectorLayouts::LAYOUTS)
        for (std::size_t i = 0; i < layout.walls.size(); ++i) {
            EXPECT_TRUE(arena.encloses(layout.walls[i])) << layout.name;
            // Starting at i + 1 compares each pair of walls once and never a wall with itself.
            for (std::size_t j = i + 1; j < layout.walls.size(); ++j)
                EXPECT_FALSE(layout.walls[i].intersects(layout.walls[j])) << layout.name;
        }
}

}  // namespace
