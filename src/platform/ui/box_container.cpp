/*
 * Places the arranged children one after another along the axis chosen by is_vertical.
 * content_minimum_size adds up their minimum lengths, and layout starts from that same sum to find
 * the spare length before it gives each child a cell.
 */
#include "platform/ui/box_container.hpp"

#include <algorithm>

#include "platform/ui/container_layout.hpp"

BoxContainer::BoxContainer(bool vertical, std::string name)
    : Control(ControlKind::Plain, std::move(name)), is_vertical(vertical) {
    set_mouse_filter(MouseFilter::Pass);
}

Vec2 BoxContainer::content_minimum_size(const TextMetrics& metrics) const {
    double along = 0, across = 0;
    const auto children = arranged_children();
    for (const Control* child : children) {
        const Vec2 least = child->minimum_size(metrics);
        along += is_vertical ? least.y : least.x;
        across = std::max(across, is_vertical ? least.x : least.y);
    }
    // Gaps lie only between children: three children with a gap of 8 add 16. The empty check also
    // keeps the unsigned size() - 1 from wrapping round.
    if (!children.empty()) along += gap * static_cast<double>(children.size() - 1);
    return is_vertical ? Vec2{across, along} : Vec2{along, across};
}

void BoxContainer::layout(const TextMetrics& metrics) {
    const auto children = arranged_children();
    const Vec2 least = content_minimum_size(metrics);
    // Never negative: in a box shorter than its minimum the children keep their minimum length and
    // run past the end.
    const double spare = std::max(0.0, is_vertical ? size().y - least.y : size().x - least.x);
    const auto expands = [&](const Control* c) {
        return has_flag(is_vertical ? c->v_size_flags() : c->h_size_flags(), SizeFlags::Expand);
    };
    const auto expanders = std::count_if(children.begin(), children.end(), expands);
    // A column 200 high with a minimum of 140 and two expanding children gives each 30 more. With
    // none expanding, the spare length stays empty after the last child.
    const double share = expanders > 0 ? spare / static_cast<double>(expanders) : 0.0;
    double offset = 0;
    for (Control* child : children) {
        const Vec2 child_min = child->minimum_size(metrics);
        const double length = (is_vertical ? child_min.y : child_min.x) + (expands(child) ? share : 0.0);
        const Rect2 cell =
            is_vertical ? Rect2{0, offset, size().x, length} : Rect2{offset, 0, length, size().y};
        // The child is fitted first because its own layout may work from its size, as this one
        // does.
        fit_child_in(*child, cell, metrics);
        child->layout(metrics);
        offset += length + gap;
    }
}
