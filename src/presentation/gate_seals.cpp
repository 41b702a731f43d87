/*
 * Turns a completion mask into seal icons, checks masks that arrive as loose values, and paints
 * the seals. completion_icons() decides what is shown, and the badge row draws from its list, so
 * the rule for rings and triangle lives in one place.
 */
#include "presentation/gate_seals.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/value.hpp"

// Mask 5 gives two rings, for bits 0 and 2. Mask 8 gives none, as bit 3 counts only together with
// the others.
std::vector<std::string> GateSeals::completion_icons(int mask) {
    if ((mask & ALL_GATES) == ALL_GATES) return {"triangle"};
    std::vector<std::string> icons;
    for (int bit = 0; bit < 3; ++bit)
        if (mask & (1 << bit)) icons.emplace_back("ring");
    return icons;
}

bool GateSeals::valid_completion_mask(const Value& value) {
    if (!value.is_int() && !value.is_float()) return false;
    const double mask = value.is_int() ? static_cast<double>(value.as_int()) : value.as_float();
    if (!std::isfinite(mask) || mask != std::floor(mask) || mask < 0 || mask > ALL_GATES) return false;
    // Rejects 8 to 14.
    return mask <= FIRST_THREE || mask == ALL_GATES;
}

void GateSeals::draw_completion_badges(Canvas& canvas, Vec2 centre, int mask, double scale) {
    const std::vector<std::string> icons = completion_icons(mask);
    const double s = scale / 0.45;
    const double n = static_cast<double>(icons.size());
    // The top edge of the rank badge, including half its outline.
    const double badge_top = centre.y - 16 * scale - std::max(0.9, 1.25 * scale) / 2;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const bool triangle = icons[i] == "triangle";
        // How far the seal reaches below its centre, so that its lower edge clears the badge.
        const double bottom = triangle ? 6.5 * 0.65 * s : 2.1 * s;
        // The step of 4.2 * s is twice the ring's radius of 2.1 * s, so neighbours just touch.
        const Vec2 at{centre.x + (static_cast<double>(i) - (n - 1) / 2) * 4.2 * s,
                      badge_top - std::max(1.5, 2 * scale) - bottom};
        if (triangle)
            delta_badge(canvas, at, 0.65 * s);
        else
            ring_badge(canvas, at, s);
    }
}

void GateSeals::ring_badge(Canvas& canvas, Vec2 centre, double s) {
    canvas.draw_circle(centre, 2.1 * s, SEAL_DARK);
    canvas.draw_ring(centre, 1.45 * s, 20, SEAL_GOLD, 0.85 * s);
}

void GateSeals::delta_badge(Canvas& canvas, Vec2 centre, double k) {
    const std::array<Vec2, 3> corners = {centre + Vec2{0, -6} * k, centre + Vec2{7, 5} * k,
                                         centre + Vec2{-7, 5} * k};
    // The wider dark stroke goes first and outlines the gold one.
    canvas.draw_polyline(corners, SEAL_DARK, 3 * k, true);
    canvas.draw_polyline(corners, SEAL_GOLD, std::max(0.8, k), true);
    for (const Vec2 ring : {Vec2{0, -1}, Vec2{-3, 3}, Vec2{3, 3}})
        canvas.draw_ring(centre + ring * k, 1.7 * k, 12, SEAL_GOLD, std::max(0.6, 0.5 * k));
}
