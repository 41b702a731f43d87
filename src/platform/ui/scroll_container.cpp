/*
 * Shows children that may be taller than the view by placing them all at y = -offset and drawing a
 * bar along the right edge. layout measures the children, sets content_height and clamps the
 * offset. Wheel, bar and focus scrolling then go through set_scroll, which clamps again and moves
 * the children without a new layout. The bar's geometry is worked out from offset and
 * content_height at each call, so no thumb position has to be kept in step.
 */
#include "platform/ui/scroll_container.hpp"

#include <algorithm>

#include "platform/key_codes.hpp"
#include "platform/ui/container_layout.hpp"
#include "platform/ui/focus_manager.hpp"

ScrollContainer::ScrollContainer(std::string name) : Control(ControlKind::Plain, std::move(name)) {
    set_mouse_filter(MouseFilter::Pass);
}

// Content 500 tall in a view 200 tall scrolls from 0 to 300; content that fits gives 0.
double ScrollContainer::max_scroll() const { return std::max(0.0, content_height - size().y); }

void ScrollContainer::set_scroll(double scroll) {
    offset = std::clamp(scroll, 0.0, max_scroll());
    place_children();
}

void ScrollContainer::place_children() {
    for (Control* child : arranged_children()) child->set_position({child->position().x, -offset});
}

void ScrollContainer::ensure_visible(const Control& descendant) {
    // Global positions already include the shift by -offset, so adding offset back gives a place
    // in the content that stays the same at any scroll.
    const double top = descendant.global_position().y - global_position().y + offset;
    const double bottom = top + descendant.size().y;
    // The bottom goes first so that the top wins for a tall control. With a view of 100 and a
    // control from 50 to 250, the first line scrolls to 150 and the second back to 50.
    if (bottom > offset + size().y) set_scroll(bottom - size().y);
    if (top < offset) set_scroll(top);
}

Vec2 ScrollContainer::content_minimum_size(const TextMetrics& metrics) const {
    // The zero height lets the view be smaller than its content. The bar's width is reserved even
    // while the bar is hidden.
    return {largest_minimum(arranged_children(), metrics).x + BAR_WIDTH, 0.0};
}

void ScrollContainer::layout(const TextMetrics& metrics) {
    const auto children = arranged_children();
    // Must come before bar_shown and max_scroll, which both read it. Using at least the view's
    // height makes short children fill the view.
    content_height = std::max(largest_minimum(children, metrics).y, size().y);
    const double width = size().x - (bar_shown() ? BAR_WIDTH : 0.0);
    // The content may have shrunk or the view grown since the last layout, leaving the old offset
    // past the end.
    offset = std::clamp(offset, 0.0, max_scroll());
    for (Control* child : children) {
        child->set_rect({0, -offset, width, content_height});
        child->layout(metrics);
    }
    // Comes last because ensure_visible reads the positions and sizes just assigned.
    follow_focus();
}

void ScrollContainer::follow_focus() {
    const FocusManager* manager = focus_manager();
    const Control* owner = manager ? manager->focus_owner() : nullptr;
    bool inside = false;
    // Climbs from the focus owner through its parents; the container itself counts as inside, and
    // no owner means not inside.
    for (const Node* n = owner; n && !inside; n = n->parent()) inside = n == this;
    if (!inside) {
        // Forgetting the id makes focus that leaves and returns to the same control scroll to it
        // again.
        followed = 0;
        return;
    }
    // Scrolls once per focused control, so a later layout does not undo the user's own scrolling.
    if (owner->id() == followed || !follows_focus) return;
    followed = owner->id();
    ensure_visible(*owner);
}

Rect2 ScrollContainer::grabber_rect() const {
    const Rect2 bar = bar_rect();
    // The thumb takes the view's share of the content: a bar of 200 over content of 800 gives 50.
    // Content of 4000 would give 10, raised to 24, and the outer min keeps the thumb inside a very
    // short bar.
    const double length = std::min(bar.h, std::max(MINIMUM_GRABBER, bar.h * bar.h / content_height));
    const double at = max_scroll() > 0 ? (bar.h - length) * offset / max_scroll() : 0.0;
    return {bar.x, bar.y + at, BAR_WIDTH, length};
}

Rect2 ScrollContainer::bar_rect() const {
    const Rect2 box = global_rect();
    return {box.x + box.w - BAR_WIDTH, box.y, BAR_WIDTH, box.h};
}

void ScrollContainer::gui_input(InputEvent& event) {
    if (const auto* button = event.as<MouseButtonEvent>()) {
        const bool wheel = button->button == MOUSE_WHEEL_UP || button->button == MOUSE_WHEEL_DOWN;
        // With nothing to scroll, the wheel event is left unhandled.
        if (wheel && button->pressed && max_scroll() > 0) {
            set_scroll(offset + (button->button == MOUSE_WHEEL_UP ? -WHEEL_STEP : WHEEL_STEP));
            event.handled = true;
        } else if (button->button == MOUSE_LEFT && !button->pressed && dragging) {
            dragging = false;
            event.handled = true;
        } else if (button->button == MOUSE_LEFT && button->pressed && bar_shown() &&
                   bar_rect().contains(button->position)) {
            handle_bar_press(button->position);
            event.handled = true;
        }
    } else if (const auto* motion = event.as<MouseMotionEvent>(); motion && dragging) {
        // Reverses the mapping in grabber_rect: with 150 of free track and a max_scroll of 600,
        // one unit of pointer motion scrolls 4. Travel is 0 when the thumb fills the bar.
        const double travel = size().y - grabber_rect().h;
        if (travel > 0) set_scroll(offset + motion->relative.y * max_scroll() / travel);
        event.handled = true;
    }
}

// gui_input calls this only for a point inside the shown bar, so a point off the thumb is above or
// below it and comparing y is enough.
void ScrollContainer::handle_bar_press(Vec2 position) {
    const Rect2 grabber = grabber_rect();
    if (grabber.contains(position))
        dragging = true;
    else  // a press on the track pages toward it
        set_scroll(offset + (position.y < grabber.y ? -size().y : size().y));
}

void ScrollContainer::draw_control(Canvas& canvas, const TextMetrics& /*metrics*/) {
    if (!bar_shown()) return;
    canvas.draw_style_box(theme_style_of(ControlKind::ScrollBar, ThemeStyle::Track), bar_rect());
    // Only the bar lies outside the children, so hovering the container means hovering the bar.
    const ThemeStyle look = dragging    ? ThemeStyle::GrabberPressed
                            : hovered() ? ThemeStyle::GrabberHover
                                        : ThemeStyle::Grabber;
    canvas.draw_style_box(theme_style_of(ControlKind::ScrollBar, look), grabber_rect());
}
