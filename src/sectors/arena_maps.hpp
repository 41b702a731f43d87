#pragma once
// The four duel maps' static tables: names, details, colours, fixed and moving walls, spawn
// points and pads. The duel reads them for its rounds and the run's arena sectors for their
// cover.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"

class ArenaMaps {
public:
    static constexpr int COUNT = 4;
    static constexpr std::array<std::string_view, COUNT> NAMES = {"Circuit Foundry", "Tidal Exchange",
                                                                  "Solar Orchard", "Fracture Vault"};
    static constexpr std::array<std::string_view, COUNT> DETAILS = {
        "Moving gates / impulse pads / crossfire lanes",
        "Flooded side lanes / tide current / central bridges",
        "Pulse capacitors / rotating screens / healing bloom",
        "Rift links / broken corridors / exposed center",
    };
    static constexpr std::array<Color, COUNT> COLORS = {opaque_rgb(0x173442), opaque_rgb(0x16444b),
                                                        opaque_rgb(0x393f27), opaque_rgb(0x352744)};
    static constexpr std::array<std::array<Rect2, 6>, COUNT> WALLS = {{
        {{{370, 205, 90, 112},
          {820, 205, 90, 112},
          {370, 455, 90, 112},
          {820, 455, 90, 112},
          {610, 170, 60, 108},
          {610, 495, 60, 108}}},
        {{{290, 265, 220, 45},
          {770, 265, 220, 45},
          {290, 470, 220, 45},
          {770, 470, 220, 45},
          {610, 230, 60, 85},
          {610, 465, 60, 85}}},
        {{{320, 220, 100, 85},
          {860, 220, 100, 85},
          {320, 475, 100, 85},
          {860, 475, 100, 85},
          {510, 280, 50, 50},
          {720, 450, 50, 50}}},
        {{{290, 195, 55, 160},
          {935, 425, 55, 160},
          {290, 470, 160, 45},
          {830, 265, 160, 45},
          {480, 185, 160, 45},
          {640, 545, 160, 45}}},
    }};

    // A moving wall: `base` displaced by `travel` × sin(`rate` × t).
    struct MovingWall {
        Rect2 base;
        Vec2 travel;
        double rate;  // radians per second
    };
    // Map 0's two gates slide vertically, map 2's two screens horizontally, in opposite senses.
    static constexpr std::array<MovingWall, 2> FOUNDRY_GATES = {
        {{{510, 285, 40, 70}, {0, 85}, 0.6}, {{730, 425, 40, 70}, {0, -85}, 0.6}}};
    static constexpr std::array<MovingWall, 2> ORCHARD_SCREENS = {
        {{{590, 230, 100, 30}, {75, 0}, 0.4}, {{590, 510, 100, 30}, {-75, 0}, 0.4}}};

    // The moving walls of one map; empty for maps 1 and 3.
    static std::vector<MovingWall> moving_walls(int map);
    // The fixed walls followed by the moving ones at `elapsed` seconds.
    static std::vector<Rect2> walls(int map, double elapsed);
    static std::array<Vec2, 2> spawn_points(int map);
    static std::vector<Vec2> pads(int map);
    static Color color(int map) { return COLORS[index(map)]; }

private:
    static std::size_t index(int map);
};
