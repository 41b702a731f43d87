/*
 * Keeps a window's visibility, its place on the canvas and the focus manager's knowledge of it in
 * step. Opening sets the position, then the visibility, then tells the manager; layout later
 * corrects size and position on each pass.
 */
#include "platform/ui/popup_window.hpp"

#include <algorithm>

#include "platform/ui/container_layout.hpp"
#include "platform/ui/focus_manager.hpp"

PopupWindow::PopupWindow(ControlKind kind, std::string name) : Control(kind, std::move(name)) {
    // Uses the Node version because the window's own set_visible would go through hide().
    Node::set_visible(false);
    set_layer(LAYER);
}

void PopupWindow::show() {
    if (is_open()) return;
    Node::set_visible(true);
    if (FocusManager* manager = focus_manager()) manager->window_shown(*this);
}

void PopupWindow::hide() {
    // Read before the visibility changes, as is_open() depends on it; a second hide() then reports
    // nothing.
    const bool was_open = is_open();
    Node::set_visible(false);
    if (!was_open) return;
    if (FocusManager* manager = focus_manager()) manager->window_hidden(*this);
}

void PopupWindow::popup_at(Vec2 position) {
    keep_centred = false;
    set_position(position);
    show();
}

void PopupWindow::popup_centered() {
    keep_centred = true;
    // The size may still change at layout, which centres again while keep_centred is set.
    set_position((CANVAS_SIZE - size()) * 0.5);
    show();
}

StyleBox PopupWindow::panel_style() const {
    const bool on_top = !focus_manager() || focus_manager()->top_window() == this;
    return theme_style(on_top ? ThemeStyle::Panel : ThemeStyle::PanelUnfocused);
}

Vec2 PopupWindow::content_minimum_size(const TextMetrics& metrics) const {
    const StyleBox panel = theme_style(ThemeStyle::Panel);
    const Vec2 inner = largest_minimum(arranged_children(), metrics);
    return {inner.x + panel.content_margin_left + panel.content_margin_right,
            inner.y + panel.content_margin_top + panel.content_margin_bottom + header_height(metrics)};
}

void PopupWindow::layout(const TextMetrics& metrics) {
    const Vec2 least = minimum_size(metrics);
    // Size comes before position, because the room left depends on it. A window 300 wide leaves
    // 980, so a wanted x of 1100 becomes 980. One wider than the canvas has negative room, and the
    // inner std::max pins it to 0.
    set_size({std::max(size().x, least.x), std::max(size().y, least.y)});
    const Vec2 room = CANVAS_SIZE - size();
    const Vec2 wanted = keep_centred ? room * 0.5 : position();
    set_position(
        {std::clamp(wanted.x, 0.0, std::max(0.0, room.x)), std::clamp(wanted.y, 0.0, std::max(0.0, room.y))});

    const StyleBox panel = theme_style(ThemeStyle::Panel);
    const Rect2 inner =
        inset({{}, size()}, panel.content_margin_left, panel.content_margin_top + header_height(metrics),
              panel.content_margin_right, panel.content_margin_bottom);
    fit_children_in(arranged_children(), inner, metrics);
}

void PopupWindow::draw_control(Canvas& canvas, const TextMetrics& /*metrics*/) {
    canvas.draw_style_box(panel_style(), global_rect());
}

void PopupWindow::enter_tree() {
    int depth = 0;
    // Counts the windows this one sits inside: two of them give layer 1002.
    for (Control* above = window_of(parent()); above; above = window_of(above->parent())) ++depth;
    set_layer(LAYER + depth);
}

void PopupWindow::exit_tree() {
    // A window removed while open has not gone through hide(), so the manager is told here, before
    // the base class handles the exit.
    if (is_open())
        if (FocusManager* manager = focus_manager()) manager->window_hidden(*this);
    Control::exit_tree();
}
