#pragma once
// The hulls of the seven ships as constant outlines, and the geometry taken from them. Ship
// geometry is given in a heading frame: forward along the heading d, across along its side
// vector (d.y, -d.x), which points up on screen for a ship facing right.
//
// `body_radius` sizes enemy pilots, wingmen's contact and the health bar; `thrust` is the
// engine flame's power, which the drawing shows and the rules hand on with a ship's record.

#include <span>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"

class ShipHulls {
public:
    // A hull: its outline as (forward, side) points at size 1, and the radius it occupies.
    struct Hull {
        std::string_view id;
        std::span<const Vec2> outline;
        double body_radius = 0;
    };

    static constexpr std::string_view FALLBACK_HULL = "phoenix";  // any unknown id takes its shape
    static constexpr double STILL_SPEED = 5;     // units per second below which no flame shows
    static constexpr double CRUISE_SPEED = 245;  // the speed at which the flame reaches power 1
    static constexpr double DASH_THRUST = 1.85;

    static std::span<const Hull> hulls();
    // The hull of that id, or the fallback hull.
    static const Hull& hull(std::string_view id);

    // Flame power from the ship's velocity.
    static double thrust(Vec2 velocity, bool dashing = false);
    static double body_radius(std::string_view id);
    // A ship-local offset (x across toward the side vector, y backward) as a canvas offset.
    static Vec2 local_offset(Vec2 point, Vec2 direction);
    static Vec2 side_of(Vec2 direction) { return {direction.y, -direction.x}; }
    // The hull outline placed at p, turned to the heading and scaled.
    static std::vector<Vec2> outline_at(std::string_view id, Vec2 p, Vec2 direction, double size);
};
