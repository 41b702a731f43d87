/*
 * Keeps the hull outlines in constant tables and derives ship geometry from them. Both body_radius
 * and outline_at go through hull(), so an unknown id gets a radius and a shape from the same
 * entry. The other functions work from vectors alone, and nothing here holds changing state.
 */
#include "world/ship_hulls.hpp"

#include <algorithm>
#include <array>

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

// Phoenix must stay first: hull() falls back to the front entry and does not look up
// FALLBACK_HULL.
const std::array<ShipHulls::Hull, 7> HULLS{{
    {"phoenix", PHOENIX, 23},
    {"vadovu", VADOVU, 28},
    {"rezuze", REZUZE, 26},
    {"dozaze", DOZAZE, 27},
    {"radavu", RADAVU, 32},
    {"goliath", GOLIATH, 32},
    {"vengeance", VENGEANCE, 34},
}};
}  // namespace

std::span<const ShipHulls::Hull> ShipHulls::hulls() { return HULLS; }

const ShipHulls::Hull& ShipHulls::hull(std::string_view id) {
    const auto found = std::find_if(HULLS.begin(), HULLS.end(), [&](const Hull& h) { return h.id == id; });
    return found != HULLS.end() ? *found : HULLS.front();
}

// Stillness is tested before the dash, so even a dashing ship below 5 units per second gets 0. A
// speed of 122.5 gives 0.5; a speed of 10 gives 0.04, raised to 0.15.
double ShipHulls::thrust(Vec2 velocity, bool dashing) {
    const double speed = velocity.length();
    if (speed < STILL_SPEED) return 0;
    if (dashing) return DASH_THRUST;
    return std::clamp(speed / CRUISE_SPEED, 0.15, 1.35);
}

double ShipHulls::body_radius(std::string_view id) { return hull(id).body_radius; }

// Heading (1, 0) has side (0, -1), so point (3, 4) becomes (-4, -3).
Vec2 ShipHulls::local_offset(Vec2 point, Vec2 direction) {
    return side_of(direction) * point.x - direction * point.y;
}

// Size scales the outline but not p. A heading that is not of unit length would scale it too.
std::vector<Vec2> ShipHulls::outline_at(std::string_view id, Vec2 p, Vec2 d, double size) {
    const Vec2 side = side_of(d);
    std::vector<Vec2> points;
    for (const Vec2& local : hull(id).outline) points.push_back(p + (d * local.x + side * local.y) * size);
    return points;
}
