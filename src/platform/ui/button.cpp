/*
 * Turns key and pointer events into presses, and derives the look from the resulting state.
 * gui_input decides when a press happens and press() carries it out, so a direct call to press()
 * has the same effect as a click. state_style alone ranks disabled, pressed and hover; the text
 * colour, content box and drawing all follow its answer.
 */
#include "platform/ui/button.hpp"

#include "platform/key_codes.hpp"

bool is_accept_key(const InputEvent& event) {
    const auto* key = event.as<KeyEvent>();
    // Repeats are left out so that holding the key down presses once, not again and again.
    return key && key->pressed && !key->echo &&
           (key->physical == KEY_ENTER || key->physical == KEY_KP_ENTER || key->physical == KEY_SPACE);
}

Button::Button(std::string text, std::string name)
    : Button(ControlKind::Button, std::move(text), std::move(name)) {}

Button::Button(ControlKind kind, std::string text, std::string name)
    : Control(kind, std::move(name)), button_text(std::move(text)) {
    set_focus_mode(FocusMode::All);
}

void Button::press() {
    if (disabled()) return;
    if (toggles) {
        // Flipped before any callback, so on_toggled, activated and on_pressed all read the new
        // state through is_pressed().
        toggled_on = !toggled_on;
        if (on_toggled) on_toggled(toggled_on);
    }
    activated();
    if (on_pressed) on_pressed();
}

void Button::gui_input(InputEvent& event) {
    if (disabled()) return;
    if (is_accept_key(event)) {
        event.handled = true;
        press();
        return;
    }
    const auto* button = event.as<MouseButtonEvent>();
    if (!button || button->button != MOUSE_LEFT) return;
    event.handled = true;
    if (button->pressed) {
        // Set in both action modes: with OnPress it still gives the held look, and the release
        // then clears it without a second press.
        pointer_down = true;
        if (acts_on == ActionMode::OnPress) press();
    } else if (pointer_down) {
        // Cleared wherever the pointer is let go, so a release off the button ends the hold
        // without pressing. A release with no press before it here changes nothing, though the
        // event still counts as handled.
        pointer_down = false;
        if (acts_on == ActionMode::OnRelease && shows_point(button->position)) press();
    }
}

ThemeStyle Button::state_style() const {
    if (disabled()) return ThemeStyle::Disabled;
    // held() needs the pointer over the button, so dragging off drops the pressed look. Pressed
    // without hover is therefore the look of a button toggled on.
    const bool pressed_look = held() || toggled_on;
    if (pressed_look) return hovered() ? ThemeStyle::HoverPressed : ThemeStyle::Pressed;
    return hovered() ? ThemeStyle::Hover : ThemeStyle::Normal;
}

Color Button::state_text_color() const {
    switch (state_style()) {
        case ThemeStyle::Disabled:
            return theme_color(ThemeColor::TextDisabled);
        case ThemeStyle::HoverPressed:
            return theme_color(ThemeColor::TextHoverPressed);
        case ThemeStyle::Pressed:
            return theme_color(ThemeColor::TextPressed);
        case ThemeStyle::Hover:
            return theme_color(ThemeColor::TextHover);
        default:
            // Focus changes the text colour only in the rest state; hover, pressed and disabled
            // colours come before it.
            return theme_color(has_focus() ? ThemeColor::TextFocus : ThemeColor::Text);
    }
}

Rect2 Button::content_box() const {
    const StyleBox style = theme_style(state_style());
    const Rect2 box = global_rect();
    return {box.x + style.content_margin_left, box.y + style.content_margin_top,
            box.w - style.content_margin_left - style.content_margin_right,
            box.h - style.content_margin_top - style.content_margin_bottom};
}

void Button::draw_text_in(Canvas& canvas, const TextMetrics& metrics, const Rect2& area, HAlign align) const {
    const int font_size = theme_font_size();
    const double width = metrics.measure(button_text, font_size).x;
    double left = area.x;
    // Text 60 wide in an area of 100 starts 20 in. Text wider than the area gives a negative shift
    // and sticks out equally on both sides.
    if (align == HAlign::Center) left += (area.w - width) * 0.5;
    if (align == HAlign::Right) left += area.w - width;
    canvas.draw_text({left, centred_baseline(metrics, area.y, area.h, font_size)}, button_text, font_size,
                     state_text_color());
}

Vec2 Button::content_minimum_size(const TextMetrics& metrics) const {
    // Measured with the Normal style whatever the current state, so hovering or pressing does not
    // change the minimum size. An empty text adds no width but still counts a full line of height.
    const StyleBox style = theme_style(ThemeStyle::Normal);
    const int font_size = theme_font_size();
    const double text_width = button_text.empty() ? 0.0 : metrics.measure(button_text, font_size).x;
    return {text_width + style.content_margin_left + style.content_margin_right,
            line_height(metrics, font_size) + style.content_margin_top + style.content_margin_bottom};
}

void Button::draw_control(Canvas& canvas, const TextMetrics& metrics) {
    canvas.draw_style_box(theme_style(state_style()), global_rect());
    draw_text_in(canvas, metrics, content_box(), HAlign::Center);
}
