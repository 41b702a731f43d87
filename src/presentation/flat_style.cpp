#include "presentation/flat_style.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
// Corners in clockwise order from the top left; side i runs from corner i to corner i + 1.
enum Corner { TOP_LEFT, TOP_RIGHT, BOTTOM_RIGHT, BOTTOM_LEFT };

std::array<float, 4> radii_of(const FlatStyle::Corners& c) {
    return {c.top_left, c.top_right, c.bottom_right, c.bottom_left};
}

// Side i lies between corner i and corner i + 1: top, right, bottom, left.
std::array<float, 4> widths_clockwise(const FlatStyle::Sides& s) {
    return {s.top, s.right, s.bottom, s.left};
}

// One rounded corner of the box. The outer edge is a circle arc; the inner edge of the border
// is an ellipse arc about the same centre whose radii shrink by the two neighbouring border
// widths, so that a rail wider than the radius still meets the corner cleanly.
struct CornerArc {
    Vec2 outer_center;
    double radius = 0;
    Vec2 inner_center;
    Vec2 inner_radii;
    double first_angle = 0;  // the quarter turn from here is clockwise on screen

    Vec2 outer(double t) const { return outer_center + Vec2::from_angle(angle(t)) * radius; }
    Vec2 inner(double t) const {
        const Vec2 d = Vec2::from_angle(angle(t));
        return inner_center + Vec2{d.x * inner_radii.x, d.y * inner_radii.y};
    }
    double angle(double t) const { return first_angle + t * std::numbers::pi * 0.5; }
};

CornerArc corner_arc(const Rect2& box, int corner, double radius, double vertical_width,
                     double horizontal_width) {
    const bool left = corner == TOP_LEFT || corner == BOTTOM_LEFT;
    const bool top = corner == TOP_LEFT || corner == TOP_RIGHT;
    const Vec2 toward_inside{left ? 1.0 : -1.0, top ? 1.0 : -1.0};
    const Vec2 edge{left ? box.x : box.x + box.w, top ? box.y : box.y + box.h};
    CornerArc arc;
    arc.radius = radius;
    arc.outer_center = edge + toward_inside * radius;
    arc.inner_center = edge + Vec2{toward_inside.x * std::max(radius, vertical_width),
                                   toward_inside.y * std::max(radius, horizontal_width)};
    arc.inner_radii = {std::max(0.0, radius - vertical_width), std::max(0.0, radius - horizontal_width)};
    arc.first_angle = std::numbers::pi * (1.0 + corner * 0.5);
    return arc;
}

// Repeated points (square corners, zero radii) would give the canvas zero-length edges.
std::vector<Vec2> without_repeats(const std::vector<Vec2>& points) {
    std::vector<Vec2> kept;
    for (const Vec2 p : points)
        if (kept.empty() || kept.back().distance_to(p) > 1e-6) kept.push_back(p);
    while (kept.size() > 1 && kept.back().distance_to(kept.front()) <= 1e-6) kept.pop_back();
    return kept;
}

Rect2 normalized(const Rect2& r) {
    return {std::min(r.x, r.x + r.w), std::min(r.y, r.y + r.h), std::abs(r.w), std::abs(r.h)};
}

// As the canvas does: no radius or width beyond half the short side.
FlatStyle::Corners clamped(const FlatStyle::Corners& c, double limit) {
    const auto at_most = [limit](float v) { return static_cast<float>(std::clamp<double>(v, 0.0, limit)); };
    return {at_most(c.top_left), at_most(c.top_right), at_most(c.bottom_right), at_most(c.bottom_left)};
}

float most_common(const std::array<float, 4>& values) {
    float best = values[0];
    long best_count = 0;
    for (const float v : values) {
        const long count = std::count(values.begin(), values.end(), v);
        if (count > best_count || (count == best_count && v < best)) {
            best = v;
            best_count = count;
        }
    }
    return best;
}
}  // namespace

StyleBox FlatStyle::to_style_box() const {
    StyleBox box;
    box.bg_color = fill;
    box.draw_center = draw_fill;
    box.border_color = border;
    box.border_width =
        most_common({border_width.left, border_width.top, border_width.right, border_width.bottom});
    const auto radii = radii_of(corner_radius);
    box.corner_radius = *std::max_element(radii.begin(), radii.end());
    box.shadow_color = shadow_color;
    box.shadow_size = shadow_size;
    box.shadow_offset = shadow_offset;
    box.content_margin_left = margin.left;
    box.content_margin_top = margin.top;
    box.content_margin_right = margin.right;
    box.content_margin_bottom = margin.bottom;
    return box;
}

void FlatStyle::draw(Canvas& canvas, const Rect2& rect) const {
    const Rect2 box = normalized(rect);
    if (box.w <= 0 || box.h <= 0) return;
    if (border_width.uniform() && corner_radius.uniform()) {
        canvas.draw_style_box(to_style_box(), box);
        return;
    }
    if (shadow_size > 0) {
        StyleBox shadow = to_style_box();
        shadow.draw_center = false;
        shadow.border_width = 0;
        canvas.draw_style_box(shadow, box);
    }
    const Corners radii = clamped(corner_radius, std::min(box.w, box.h) * 0.5);
    if (draw_fill) draw_fill_polygon(canvas, box, radii);
    draw_border_polygons(canvas, box, radii);
}

void FlatStyle::draw_fill_polygon(Canvas& canvas, const Rect2& box, const Corners& radii) const {
    if (fill.a <= 0) return;
    const auto r = radii_of(radii);
    const int steps = std::max(1, corner_detail);
    std::vector<Vec2> outline;
    for (int corner = 0; corner < 4; ++corner) {
        const CornerArc arc = corner_arc(box, corner, r[corner], 0, 0);
        for (int step = 0; step <= steps; ++step)
            outline.push_back(arc.outer(static_cast<double>(step) / steps));
    }
    canvas.draw_polygon(without_repeats(outline), fill);
}

// Each side with a border is one polygon that takes half of each neighbouring corner, so
// sides of different widths (a rail) meet along the corners' diagonals and a side of width 0
// draws nothing at all.
void FlatStyle::draw_border_polygons(Canvas& canvas, const Rect2& box, const Corners& radii) const {
    if (border.a <= 0) return;
    const double limit = std::min(box.w, box.h) * 0.5;
    const auto r = radii_of(radii);
    auto widths = widths_clockwise(border_width);
    for (float& w : widths) w = static_cast<float>(std::clamp<double>(w, 0.0, limit));
    // Corner i sits between side i - 1 (vertical for the left corners) and side i.
    const auto arc_of = [&](int corner) {
        const float before = widths[(corner + 3) % 4], after = widths[corner];
        const bool top_or_bottom_after = corner == TOP_LEFT || corner == BOTTOM_RIGHT;
        return corner_arc(box, corner, r[corner], top_or_bottom_after ? before : after,
                          top_or_bottom_after ? after : before);
    };
    const int half_steps = std::max(1, corner_detail / 2);
    for (int side = 0; side < 4; ++side) {
        if (widths[side] <= 0) continue;
        const CornerArc from = arc_of(side), to = arc_of((side + 1) % 4);
        std::vector<Vec2> outer, inner;
        for (int step = 0; step <= half_steps; ++step) {
            const double t = 0.5 * step / half_steps;
            outer.push_back(from.outer(0.5 + t));
            inner.push_back(from.inner(0.5 + t));
        }
        for (int step = 0; step <= half_steps; ++step) {
            const double t = 0.5 * step / half_steps;
            outer.push_back(to.outer(t));
            inner.push_back(to.inner(t));
        }
        outer.insert(outer.end(), inner.rbegin(), inner.rend());
        canvas.draw_polygon(without_repeats(outer), border);
    }
}
