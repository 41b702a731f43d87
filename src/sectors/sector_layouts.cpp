/*
 * Wraps a map index of either sign onto the layout table and copies out its walls.
 */
#include "sectors/sector_layouts.hpp"

const SectorLayouts::Layout& SectorLayouts::layout_for(int map) {
    const int count = static_cast<int>(LAYOUTS.size());
    return LAYOUTS[((map % count) + count) % count];
}

std::vector<Rect2> SectorLayouts::walls_for(int map) {
    const auto& walls = layout_for(map).walls;
    return {walls.begin(), walls.end()};
}
