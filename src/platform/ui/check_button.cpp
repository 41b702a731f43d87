/*
 * Reuses Button's press handling with toggle mode switched on, and adds a box to its measuring and
 * drawing. box_side serves both, so the room reserved matches the box drawn.
 */
#include "platform/ui/check_button.hpp"

CheckButton::CheckButton(std::string text, std::string name)
    : Button(ControlKind::CheckButton, std::move(text), std::move(name)) {
    set_toggle_mode(true);
}

double CheckButton::box_side(const TextMetrics& metrics) const {
    return line_height(metrics, theme_font_size()) * BOX_SCALE;
}

Vec2 CheckButton::content_minimum_size(const TextMetrics& metrics) const {
    const Vec2 text_part = Button::content_minimum_size(metrics);
    return {text_part.x + box_side(metrics) + GAP, text_part.y};
}

void CheckButton::draw_control(Canvas& canvas, const TextMetrics& metrics) {
    canvas.draw_style_box(theme_style(state_style()), global_rect());
    const Rect2 area = content_box();
    const double side = box_side(metrics);
    // Centred vertically: a side of 18 in an area 30 high starts 6 down.
    const Rect2 box{area.x, area.y + (area.h - side) * 0.5, side, side};
    const Color icon = disabled() ? theme_color(ThemeColor::TextDisabled) : theme_color(ThemeColor::Icon);
    canvas.draw_rect(box, state_text_color(), false, 1.5);
    // A negative amount shrinks the box: with a side of 20 the fill is inset 4.4 at each edge,
    // leaving 11.2.
    if (is_pressed()) canvas.draw_rect(box.grown(-side * 0.22), icon);
    draw_text_in(canvas, metrics, {area.x + side + GAP, area.y, area.w - side - GAP, area.h}, HAlign::Left);
}
