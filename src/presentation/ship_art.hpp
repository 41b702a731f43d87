#pragma once
// The drawing of the seven ships' hulls (ShipHulls) and their engine flame. Every geometry
// call of ShipHulls reads as ShipArt's too, so the drawing code names one class.

#include <string_view>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "world/ship_hulls.hpp"

class ShipArt : public ShipHulls {
public:
    // Seconds of the monotonic clock, for the flicker; the flame keeps flickering while the
    // world is paused, so it does not follow the game clock.
    static double flame_clock();
    static void draw_flame(Canvas& canvas, Vec2 p, Vec2 direction, double size, double power,
                           double clock_seconds = flame_clock());
    // Flame, glow, hull, spine and centre dot.
    static void draw(Canvas& canvas, Vec2 p, Vec2 direction, double size, Color color, std::string_view id,
                     double thrust_amount = 0);
};
