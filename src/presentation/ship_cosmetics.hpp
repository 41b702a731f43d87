#pragma once
// The cosmetic ornaments around a ship (attachments, the catalogue's halo items) and the
// styles of the fading trail behind it. Drawing only; the player's trail points live on the
// game object, which ages and extends them during play.
//
// A trail point carries its age; its life left is TRAIL_LIFETIME minus that age.

#include <cstddef>
#include <string_view>
#include <vector>

#include "world/records.hpp"
#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

class ShipCosmetics {
public:
    static constexpr double TRAIL_LIFETIME = 0.65;  // seconds a trail point lives
    static constexpr double TRAIL_INTERVAL = 0.03;  // shortest seconds between two new points
    static constexpr std::size_t TRAIL_LIMIT = 24;  // most points kept
    static constexpr double TRAIL_SPACING = 4;      // units of travel a new point needs
    static constexpr double TRAIL_GAP = 18;         // units between the hull's rear and the trail

    static double life_left(const TrailPoint& point) { return TRAIL_LIFETIME - point.age; }
    // Where the trail starts: behind the hull of that ship, scaled by size.
    static Vec2 rear_anchor(Vec2 position, Vec2 direction, std::string_view ship, double size = 1);
    // The points that lie behind the anchor, in their order; those the ship turned or backed
    // past are left out.
    static std::vector<TrailPoint> rear_echoes(const std::vector<TrailPoint>& echoes, Vec2 anchor,
                                               Vec2 direction);

    static void trail_stroke(Canvas& canvas, Vec2 from, Vec2 to, Color color, double width);
    // The ornament of a halo id; "none" and unknown ids draw nothing.
    static void attachment(Canvas& canvas, Vec2 position, double scale, Vec2 direction, std::string_view halo,
                           Color color, double clock_time);
    // A trail style over points oldest first; "none" draws nothing, an unknown style squares.
    static void trail(Canvas& canvas, const std::vector<TrailPoint>& echoes, std::string_view style,
                      Color tint, double clock_time);

private:
    struct Echo {
        Vec2 pos;
        Vec2 previous;  // the older neighbour; the point itself for the oldest
        int index = 0;
        double fade = 0;
        Color color;
    };
    static void joined_echo(Canvas& canvas, std::string_view style, const Echo& echo);
    static void marked_echo(Canvas& canvas, std::string_view style, const Echo& echo);
};
