/*
 * Paints a ship in layers from back to front, with the engine flame at the very bottom. The hull
 * outline comes from ShipHulls by ship id, while the flame is built here from position, heading,
 * size, power and a clock. A full ship draw passes no clock, so its flame runs on the monotonic
 * one.
 */
#include "presentation/ship_art.hpp"

#include <array>
#include <cmath>

#include "platform/os.hpp"

namespace {
const Color FLAME_GLOW{1.0f, 0.27f, 0.06f, 0.12f};
const Color FLAME_BODY = Color::hex("ff8747");
const Color FLAME_CORE = Color::hex("ffe3a0");
const Color FLAME_HOT_CORE = Color::hex("ecfbff");
}  // namespace

double ShipArt::flame_clock() { return static_cast<double>(Os::ticks_msec()) * 0.001; }

void ShipArt::draw_flame(Canvas& canvas, Vec2 p, Vec2 d, double size, double power, double tau) {
    // Zero thrust, the default of a full ship draw, leaves the flame out.
    if (power <= 0) return;
    const Vec2 side = side_of(d);
    // The two sines keep the factor between 0.76 and 1. The x term shifts the phase, so ships side
    // by side do not flicker in step.
    const double flicker = 0.88 + 0.08 * std::sin(43 * tau + 0.03 * p.x) + 0.04 * std::sin(71 * tau);
    // At full power and size 1 the flame is 37 units long before flicker and its half-width w is
    // 5; at half power these are 26 and 4.
    const double length = (15 + 22 * power) * size * flicker;
    const double w = (3 + 2 * power) * size;
    const Vec2 nozzle = p - d * (17 * size);
    const Vec2 tail = nozzle - d * length;
    // The points go from one side of the nozzle round the tail to the other, and the glow reaches
    // 6 units times size past the tail.
    const std::array<Vec2, 5> glow{nozzle + side * (1.8 * w), nozzle - d * (0.43 * length) + side * (1.3 * w),
                                   tail - d * (6 * size), nozzle - d * (0.47 * length) - side * (1.3 * w),
                                   nozzle - side * (1.8 * w)};
    // The tip sways sideways by up to one unit times size, and the flanks sit at uneven depths
    // (0.32 and 0.46), so the body is not symmetric.
    const std::array<Vec2, 5> body{nozzle + side * w, nozzle - d * (0.32 * length) + side * (0.65 * w),
                                   tail + side * (std::sin(37 * tau) * size),
                                   nozzle - d * (0.46 * length) - side * (0.5 * w), nozzle - side * w};
    const std::array<Vec2, 3> core{nozzle + side * (0.55 * w), nozzle - d * (0.7 * length),
                                   nozzle - side * (0.55 * w)};
    const std::array<Vec2, 3> hot_core{nozzle + side * (0.3 * w), nozzle - d * (0.38 * length),
                                       nozzle - side * (0.3 * w)};
    // Widest first: each narrower, hotter layer must come later or the wider one would cover it.
    canvas.draw_polygon(glow, FLAME_GLOW);
    canvas.draw_polygon(body, FLAME_BODY);
    canvas.draw_polygon(core, FLAME_CORE);
    canvas.draw_polygon(hot_core, FLAME_HOT_CORE);
}

void ShipArt::draw(Canvas& canvas, Vec2 p, Vec2 d, double size, Color color, std::string_view id,
                   double thrust_amount) {
    draw_flame(canvas, p, d, size, thrust_amount);
    canvas.draw_circle(p, 34 * size, color.with_alpha(0.045f));
    const std::vector<Vec2> outline = outline_at(id, p, d, size);
    canvas.draw_polygon(outline, color.darkened(0.76f));
    canvas.draw_polyline(outline, color, 1.7 * size, true);
    canvas.draw_line(p - d * (5 * size), p + d * (11 * size), color.lightened(0.65f), 4 * size);
    canvas.draw_circle(p, 4 * size, color);
}
