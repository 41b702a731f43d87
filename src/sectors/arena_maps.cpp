/*
 * Looks up one duel map's layout, first clamping the map number to 0 to 3, so an out-of-range
 * number gives the nearest map instead of reading past a table.
 */
#include "sectors/arena_maps.hpp"

#include <algorithm>
#include <cmath>

std::size_t ArenaMaps::index(int map) { return static_cast<std::size_t>(std::clamp(map, 0, COUNT - 1)); }

std::vector<ArenaMaps::MovingWall> ArenaMaps::moving_walls(int map) {
    switch (index(map)) {
        case 0:
            return {FOUNDRY_GATES.begin(), FOUNDRY_GATES.end()};
        case 2:
            return {ORCHARD_SCREENS.begin(), ORCHARD_SCREENS.end()};
        default:
            return {};
    }
}

std::vector<Rect2> ArenaMaps::walls(int map, double elapsed) {
    const auto& fixed = WALLS[index(map)];
    std::vector<Rect2> out(fixed.begin(), fixed.end());
    // The sine swings each wall about its base, where it stands at elapsed 0. The first Foundry
    // gate, y 285 with travel 85, moves between 200 and 370 about every 10.5 seconds.
    for (const MovingWall& wall : moving_walls(map))
        out.push_back({wall.base.position() + wall.travel * std::sin(wall.rate * elapsed), wall.base.size()});
    return out;
}

std::array<Vec2, 2> ArenaMaps::spawn_points(int map) {
    if (index(map) == 3) return {{{185, 420}, {1095, 350}}};
    return {{{185, 380}, {1095, 380}}};
}

std::vector<Vec2> ArenaMaps::pads(int map) {
    switch (index(map)) {
        case 0:
            return {{250, 380}, {1030, 380}};
        case 2:
            return {{640, 340}, {640, 440}};
        case 3:
            return {{190, 235}, {1090, 540}};
        default:
            return {};
    }
}
