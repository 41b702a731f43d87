/*
 * Works out each child's rectangle from its cell, its size flags and its minimum size, one axis at
 * a time. fit_children_in sets a child's rectangle before running that child's layout, because the
 * layout places grandchildren within the size just given.
 */
#include "platform/ui/container_layout.hpp"

#include <algorithm>

namespace {
// Start and length along one axis.
std::pair<double, double> fit_axis(SizeFlags flags, double cell_start, double cell_length, double minimum) {
    // A cell shorter than the minimum does not squeeze the child: it keeps its minimum and runs
    // past the cell's end.
    if (has_flag(flags, SizeFlags::Fill)) return {cell_start, std::max(cell_length, minimum)};
    const double spare = std::max(0.0, cell_length - minimum);
    // With a cell starting at 10, length 100 and minimum 40, the spare is 60: centred starts at
    // 40, end at 70.
    if (has_flag(flags, SizeFlags::ShrinkCenter)) return {cell_start + spare * 0.5, minimum};
    if (has_flag(flags, SizeFlags::ShrinkEnd)) return {cell_start + spare, minimum};
    return {cell_start, minimum};
}
}  // namespace

void fit_child_in(Control& child, const Rect2& cell, const TextMetrics& metrics) {
    const Vec2 minimum = child.minimum_size(metrics);
    const auto [x, w] = fit_axis(child.h_size_flags(), cell.x, cell.w, minimum.x);
    const auto [y, h] = fit_axis(child.v_size_flags(), cell.y, cell.h, minimum.y);
    child.set_rect({x, y, w, h});
}

Rect2 inset(const Rect2& outer, double left, double top, double right, double bottom) {
    return {outer.x + left, outer.y + top, std::max(0.0, outer.w - left - right),
            std::max(0.0, outer.h - top - bottom)};
}

Vec2 largest_minimum(const std::vector<Control*>& children, const TextMetrics& metrics) {
    Vec2 largest{};
    for (const Control* child : children) {
        const Vec2 least = child->minimum_size(metrics);
        largest = {std::max(largest.x, least.x), std::max(largest.y, least.y)};
    }
    return largest;
}

void fit_children_in(const std::vector<Control*>& children, const Rect2& cell, const TextMetrics& metrics) {
    for (Control* child : children) {
        fit_child_in(*child, cell, metrics);
        child->layout(metrics);
    }
}
