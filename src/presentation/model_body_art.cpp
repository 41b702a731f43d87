/*
 * Draws a pilot's body model as flat shapes placed from a centre, a heading and a sideways vector,
 * all sized by one scale. draw works out the sideways vector, picks the shape from the id and
 * finishes with a small core dot over whichever body was drawn. `d` should have unit length, since
 * the diamond, sentinel, lancer and runner multiply it directly into their corner offsets.
 */
#include "presentation/model_body_art.hpp"

#include <array>
#include <numbers>
#include <span>

#include "presentation/ship_art.hpp"

namespace {
void draw_model_polygon(Canvas& canvas, std::span<const Vec2> points, Color color, double s) {
    canvas.draw_polygon(points, color.darkened(0.63f));
    canvas.draw_polyline(points, color, 2 * s, true);
}

void draw_orb(Canvas& canvas, Vec2 p, Vec2 d, double s, Color color) {
    const double heading = d.angle();
    canvas.draw_circle(p, 16 * s, color.darkened(0.7f));
    canvas.draw_arc(p, 16 * s, 0, 2 * std::numbers::pi, 40, color, 2 * s);
    // The circle looks the same from every side, so this inner arc, 1.1 radians to either side of
    // the heading, is what shows where the orb faces.
    canvas.draw_arc(p, 11 * s, heading - 1.1, heading + 1.1, 24, color.darkened(0.25f), 2 * s);
}

void draw_sentinel(Canvas& canvas, Vec2 p, Vec2 d, Vec2 side, double s, Color color) {
    // The corners run round the square in order; swapping two neighbours would make the outline
    // cross itself.
    const std::array<Vec2, 4> square{p + (d * 15 + side * -15) * s, p + (d * 15 + side * 15) * s,
                                     p + (d * -15 + side * 15) * s, p + (d * -15 + side * -15) * s};
    draw_model_polygon(canvas, square, color, s);
    canvas.draw_line(p - side * (9 * s), p + side * (9 * s), color.darkened(0.2f), 2 * s);
}

void draw_warden(Canvas& canvas, Vec2 p, Vec2 d, double s, Color color) {
    std::array<Vec2, 6> hexagon;
    // The first corner lies on the heading and the others follow in steps of 60 degrees.
    for (int k = 0; k < 6; ++k)
        hexagon[k] = p + Vec2::from_angle(d.angle() + k * std::numbers::pi / 3) * (18 * s);
    draw_model_polygon(canvas, hexagon, color, s);
    canvas.draw_arc(p, 10 * s, 0, 2 * std::numbers::pi, 24, color.darkened(0.2f), s);
}

}  // namespace

void ModelBodyArt::draw(Canvas& canvas, Vec2 p, Vec2 d, double s, Color color, std::string_view model_id) {
    const Vec2 side = ShipArt::side_of(d);
    if (model_id == "orb") {
        draw_orb(canvas, p, d, s, color);
    } else if (model_id == "diamond") {
        const std::array<Vec2, 4> diamond{p + d * (18 * s), p + side * (16 * s), p - d * (18 * s),
                                          p - side * (16 * s)};
        draw_model_polygon(canvas, diamond, color, s);
    } else if (model_id == "sentinel") {
        draw_sentinel(canvas, p, d, side, s, color);
    } else if (model_id == "warden") {
        draw_warden(canvas, p, d, s, color);
    } else if (model_id == "lancer") {
        // The tail point sits 7 behind the centre while the wing tips sit 12 behind, which cuts a
        // notch into the back.
        const std::array<Vec2, 4> lancer{p + d * (20 * s), p + (d * -12 + side * 16) * s, p - d * (7 * s),
                                         p + (d * -12 - side * 16) * s};
        draw_model_polygon(canvas, lancer, color, s);
    } else {
        const std::array<Vec2, 4> runner{p + (d * 13 - side * 9) * s, p + (d * 13 + side * 9) * s,
                                         p + (d * -10 + side * 12) * s, p + (d * -10 - side * 12) * s};
        draw_model_polygon(canvas, runner, color, s);
    }
    canvas.draw_circle(p, 5 * s, color);
}
