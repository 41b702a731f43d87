#include "presentation/ship_art.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/os.hpp"

namespace {
constexpr std::array<Vec2, 4> PHOENIX{{{23, 0}, {-15, 12}, {-8, 0}, {-15, -12}}};
constexpr std::array<Vec2, 6> VADOVU{{{26, 0}, {-10, 6}, {-20, 19}, {-14, 0}, {-20, -19}, {-10, -6}}};
constexpr std::array<Vec2, 8> REZUZE{
    {{25, 0}, {3, 11}, {-4, 23}, {-17, 16}, {-10, 0}, {-17, -16}, {-4, -23}, {3, -11}}};
constexpr std::array<Vec2, 8> DOZAZE{
    {{27, 0}, {7, 8}, {3, 23}, {-16, 16}, {-11, 0}, {-16, -16}, {3, -23}, {7, -8}}};
constexpr std::array<Vec2, 8> RADAVU{
    {{20, 0}, {14, 21}, {-20, 24}, {-26, 12}, {-16, 0}, {-26, -12}, {-20, -24}, {14, -21}}};
constexpr std::array<Vec2, 10> GOLIATH{{{31, 0},
                                        {6, 10},
                                        {21, 22},
                                        {-15, 27},
                                        {-24, 15},
                                        {-12, 0},
                                        {-24, -15},
                                        {-15, -27},
                                        {21, -22},
                                        {6, -10}}};
constexpr std::array<Vec2, 10> VENGEANCE{
    {{32, 0}, {1, 6}, {-18, 24}, {-26, 21}, {-13, 5}, {-22, 0}, {-13, -5}, {-26, -21}, {-18, -24}, {1, -6}}};

const std::array<ShipArt::Hull, 7> HULLS{{
    {"phoenix", PHOENIX, 23},
    {"vadovu", VADOVU, 28},
    {"rezuze", REZUZE, 26},
    {"dozaze", DOZAZE, 27},
    {"radavu", RADAVU, 32},
    {"goliath", GOLIATH, 32},
    {"vengeance", VENGEANCE, 34},
}};

const Color FLAME_GLOW{1.0f, 0.27f, 0.06f, 0.12f};
const Color FLAME_BODY = Color::hex("ff8747");
const Color FLAME_CORE = Color::hex("ffe3a0");
const Color FLAME_HOT_CORE = Color::hex("ecfbff");
}  // namespace

std::span<const ShipArt::Hull> ShipArt::hulls() { return HULLS; }

const ShipArt::Hull& ShipArt::hull(std::string_view id) {
    const auto found = std::find_if(HULLS.begin(), HULLS.end(), [&](const Hull& h) { return h.id == id; });
    return found != HULLS.end() ? *found : HULLS.front();
}

double ShipArt::thrust(Vec2 velocity, bool dashing) {
    const double speed = velocity.length();
    if (speed < STILL_SPEED) return 0;
    if (dashing) return DASH_THRUST;
    return std::clamp(speed / CRUISE_SPEED, 0.15, 1.35);
}

double ShipArt::flame_clock() { return static_cast<double>(Os::ticks_msec()) * 0.001; }

void ShipArt::draw_flame(Canvas& canvas, Vec2 p, Vec2 d, double size, double power, double tau) {
    if (power <= 0) return;
    const Vec2 side = side_of(d);
    const double flicker = 0.88 + 0.08 * std::sin(43 * tau + 0.03 * p.x) + 0.04 * std::sin(71 * tau);
    const double length = (15 + 22 * power) * size * flicker;
    const double w = (3 + 2 * power) * size;
    const Vec2 nozzle = p - d * (17 * size);
    const Vec2 tail = nozzle - d * length;
    const std::array<Vec2, 5> glow{nozzle + side * (1.8 * w), nozzle - d * (0.43 * length) + side * (1.3 * w),
                                   tail - d * (6 * size), nozzle - d * (0.47 * length) - side * (1.3 * w),
                                   nozzle - side * (1.8 * w)};
    const std::array<Vec2, 5> body{nozzle + side * w, nozzle - d * (0.32 * length) + side * (0.65 * w),
                                   tail + side * (std::sin(37 * tau) * size),
                                   nozzle - d * (0.46 * length) - side * (0.5 * w), nozzle - side * w};
    const std::array<Vec2, 3> core{nozzle + side * (0.55 * w), nozzle - d * (0.7 * length),
                                   nozzle - side * (0.55 * w)};
    const std::array<Vec2, 3> hot_core{nozzle + side * (0.3 * w), nozzle - d * (0.38 * length),
                                       nozzle - side * (0.3 * w)};
    canvas.draw_polygon(glow, FLAME_GLOW);
    canvas.draw_polygon(body, FLAME_BODY);
    canvas.draw_polygon(core, FLAME_CORE);
    canvas.draw_polygon(hot_core, FLAME_HOT_CORE);
}

double ShipArt::body_radius(std::string_view id) { return hull(id).body_radius; }

Vec2 ShipArt::local_offset(Vec2 point, Vec2 direction) {
    return side_of(direction) * point.x - direction * point.y;
}

std::vector<Vec2> ShipArt::outline_at(std::string_view id, Vec2 p, Vec2 d, double size) {
    const Vec2 side = side_of(d);
    std::vector<Vec2> points;
    for (const Vec2& local : hull(id).outline) points.push_back(p + (d * local.x + side * local.y) * size);
    return points;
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
