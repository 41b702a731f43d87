#pragma once
// The hulls of the seven ships and their engine flame, drawn from constant outlines. Ship
// geometry is given in a heading frame: forward along the heading d, across along its side
// vector (d.y, -d.x), which points up on screen for a ship facing right.
//
// Besides drawing, `body_radius` sizes enemy pilots, wingmen's contact and the health bar.

#include <span>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

class ShipArt {
public:
    // A hull: its outline as (forward, side) points at size 1, and the radius it occupies.
    struct Hull {
        std::string_view id;
        std::span<const Vec2> outline;
        double body_radius = 0;
    };

    static constexpr std::string_view FALLBACK_HULL = "phoenix";  // any unknown id draws as it
    static constexpr double STILL_SPEED = 5;     // units per second below which no flame shows
    static constexpr double CRUISE_SPEED = 245;  // the speed at which the flame reaches power 1
    static constexpr double DASH_THRUST = 1.85;

    static std::span<const Hull> hulls();
    // The hull of that id, or the fallback hull.
    static const Hull& hull(std::string_view id);

    // Flame power from the ship's velocity.
    static double thrust(Vec2 velocity, bool dashing = false);
    // Seconds of the monotonic clock, for the flicker; the flame keeps flickering while the
    // world is paused, so it does not follow the game clock.
    static double flame_clock();
    static void draw_flame(Canvas& canvas, Vec2 p, Vec2 direction, double size, double power,
                           double clock_seconds = flame_clock());
    static double body_radius(std::string_view id);
    // A ship-local offset (x across toward the side vector, y backward) as a canvas offset.
    static Vec2 local_offset(Vec2 point, Vec2 direction);
    static Vec2 side_of(Vec2 direction) { return {direction.y, -direction.x}; }
    // The hull outline placed on the canvas at p, turned to the heading and scaled.
    static std::vector<Vec2> outline_at(std::string_view id, Vec2 p, Vec2 direction, double size);
    // Flame, glow, hull, spine and centre dot.
    static void draw(Canvas& canvas, Vec2 p, Vec2 direction, double size, Color color, std::string_view id,
                     double thrust_amount = 0);
};
