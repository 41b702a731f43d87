/*
 * Picks one colour for the enemy, then hands it to the mothership or the escort figure, which
 * derive their fills and faint parts from it. A hit flash therefore whitens the whole figure,
 * apart from the core of an engaged mothership, which keeps its own colour. Movement comes from
 * the clock and the record alone, with no state kept here.
 */
#include "presentation/dedeviz_art.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "enemies/dedeviz_encounter.hpp"
#include "enemies/enemy_roster.hpp"
#include "platform/canvas.hpp"
#include "presentation/palette.hpp"

namespace {
constexpr Color MOTHERSHIP_COLOR{0x9b / 255.0f, 0xe6 / 255.0f, 0xff / 255.0f, 1};  // "9be6ff"
constexpr Color ESCORT_COLOR{0x8c / 255.0f, 0xff / 255.0f, 0xb1 / 255.0f, 1};      // "8cffb1"
constexpr Color ENGAGED_CORE{0xbc / 255.0f, 0xff / 255.0f, 0x9c / 255.0f, 1};      // "bcff9c"
// Below this speed (units per second) an escort points at its target instead of its motion.
constexpr double ESCORT_STILL_SPEED = 5.0;
// The cube's outline, seen corner-on, around the drawn point.
constexpr std::array<Vec2, 6> CUBE = {{{-28, -15}, {0, -32}, {28, -15}, {28, 16}, {0, 33}, {-28, 16}}};
// This is 252 degrees; the gap of 108 degrees is what makes the turning visible.
constexpr double ARC_SWEEP = 1.4 * std::numbers::pi;

void draw_escort(Canvas& canvas, const Enemy& escort, Vec2 p, Vec2 target, Color color) {
    const bool moving = escort.velocity.length() >= ESCORT_STILL_SPEED;
    const Vec2 d = moving ? escort.velocity.normalized() : (target - p).normalized();
    // The heading turned by a quarter. For a heading of (1, 0) it is (0, -1), so the arrow has its
    // nose at (14, 0), its wing tips at (-9, -10) and (-9, 10) and its tail notch at (-5, 0).
    const Vec2 s{d.y, -d.x};
    const std::array<Vec2, 4> arrow = {p + d * 14, p - d * 9 + s * 10, p - d * 5, p - d * 9 - s * 10};
    canvas.draw_polygon(arrow, color.darkened(0.78f));
    canvas.draw_polyline(arrow, color, 1.7, true);
    canvas.draw_circle(p, 18, color.with_alpha(0.08f));
    canvas.draw_circle(p + d * 3, 3, color);
}

void draw_cube(Canvas& canvas, Vec2 p, Color color) {
    std::array<Vec2, CUBE.size()> outline;
    std::transform(CUBE.begin(), CUBE.end(), outline.begin(), [p](Vec2 corner) { return p + corner; });
    canvas.draw_polygon(outline, color.darkened(0.85f));
    canvas.draw_polyline(outline, color, 2.4, true);
    // Every second corner is joined to the centre. These three lines are the cube's near edges,
    // and they turn the flat hexagon into a solid.
    for (const std::size_t corner : {0u, 2u, 4u}) canvas.draw_line(p, outline[corner], color, 1.5);
    const Color faint = color.with_alpha(0.3f);
    for (const double k : {-1.0, 1.0}) {
        // For k = -1 the lines drop from (-28, -8) and (28, -8) to (0, 8), and for k = 1 the same
        // pair sits 16 lower. They run almost parallel to the lower outline, as seams on the two
        // front faces.
        const Vec2 meet = p + Vec2{0, 8 * k + 16};
        canvas.draw_line(p + Vec2{-28, 8 * k}, meet, faint, 1);
        canvas.draw_line(p + Vec2{28, 8 * k}, meet, faint, 1);
    }
}

void draw_mothership(Canvas& canvas, const Enemy& mothership, Vec2 p, double clock_time, Color color) {
    const double c = clock_time;
    draw_cube(canvas, p, color);
    canvas.draw_circle(p, 47, color.with_alpha(0.06f));
    // The core's radius swings between 6.5 and 9.5.
    canvas.draw_circle(p, 8 + 1.5 * std::sin(2 * c), DedevizEncounter::engaged(mothership) ? ENGAGED_CORE : color);
    // Both ends move with the clock, so the arc turns without changing its length.
    canvas.draw_arc(p, 43, 0.2 * c, 0.2 * c + ARC_SWEEP, 36, color.with_alpha(0.45f), 1.4);
}
}  // namespace

void DedevizArt::draw(Canvas& canvas, const Enemy& enemy, Vec2 p, Vec2 target, double clock_time) {
    const bool mothership = enemy.archetype == EnemyRoster::HEXANEST;
    const Color color = enemy.flash > 0 ? Palette::WHITE : mothership ? MOTHERSHIP_COLOR : ESCORT_COLOR;
    if (mothership)
        draw_mothership(canvas, enemy, p, clock_time, color);
    else
        draw_escort(canvas, enemy, p, target, color);
}
