/*
 * Adds four margins when measuring and takes the same four off when laying out, so the two must
 * stay in step; new margins show at the next layout.
 */
#include "platform/ui/margin_container.hpp"

#include "platform/ui/container_layout.hpp"

MarginContainer::MarginContainer(double margin, std::string name)
    : Control(ControlKind::Plain, std::move(name)), left(margin), top(margin), right(margin), bottom(margin) {
    set_mouse_filter(MouseFilter::Pass);
}

void MarginContainer::set_margins(double left_margin, double top_margin, double right_margin,
                                  double bottom_margin) {
    left = left_margin;
    top = top_margin;
    right = right_margin;
    bottom = bottom_margin;
}

Vec2 MarginContainer::content_minimum_size(const TextMetrics& metrics) const {
    return largest_minimum(arranged_children(), metrics) + Vec2{left + right, top + bottom};
}

void MarginContainer::layout(const TextMetrics& metrics) {
    // Starts from the control's own origin: a size of 200 by 100 with margins of 10 leaves 180 by
    // 80 at (10, 10).
    fit_children_in(arranged_children(), inset({{}, size()}, left, top, right, bottom), metrics);
}
