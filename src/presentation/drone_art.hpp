#pragma once
// The hangar's drones in the arena view: each a cyan hexagon with a white core at its orbit
// position around the ship. Drawn at the current drawing offset, keeps nothing.

#include "platform/geometry.hpp"

class Canvas;
struct Run;

class DroneArt {
public:
    static constexpr double DRONE_SIZE = 7;  // the hexagon's radius

    static void draw(Canvas& canvas, const Run& run, double clock_time, Vec2 ship);
};
