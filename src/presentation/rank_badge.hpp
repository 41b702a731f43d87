#pragma once
// The rank badge: a shield in the rank's colour group with its insignia (chevrons, diamond,
// bars or stars), drawn in badge units around a centre. Used wherever a pilot's rank shows.

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"

class RankBadge {
public:
    static constexpr Color SHIELD_FILL = opaque_rgb(0x0c1c28);
    static constexpr double STAR_INNER = 0.45;        // inner points of a star, as a share of its radius
    static constexpr double SMALL_STAR_INNER = 0.48;  // the three small stars of rank 18

    // The rank is clamped to 0..19 first.
    static void draw(Canvas& canvas, Vec2 centre, int rank, double scale = 1.0);
    // Filled, or outlined; its points alternate between the radius and `inner` of it.
    static void draw_star(Canvas& canvas, Vec2 centre, double radius, Color color, bool filled = true,
                          double inner = STAR_INNER);

private:
    static void chevrons(Canvas& canvas, Vec2 centre, int rank, double scale, Color color);
    static void bars(Canvas& canvas, Vec2 centre, int count, double scale, Color color);
    static void stars(Canvas& canvas, Vec2 centre, int rank, double scale, Color color);
};
