/*
 * The popup is a child of the button and holds the colour; the button keeps no copy, so swatch and
 * popup cannot differ. Button::press reaches activated(), which opens the popup.
 */
#include "platform/ui/color_picker_button.hpp"

ColorPickerButton::ColorPickerButton(std::string name)
    : Button(ControlKind::ColorPickerButton, {}, std::move(name)), picker(add<ColorPickerPopup>("Picker")) {
    // Forwards through a lambda that looks up the button's own callback at each change, so it may
    // be assigned or replaced after construction.
    picker.on_color_changed = [this](Color color) {
        if (on_color_changed) on_color_changed(color);
    };
}

void ColorPickerButton::set_color(Color color) { picker.set_color(color); }

void ColorPickerButton::activated() {
    // Worked out at each press, so the popup follows a button that has moved.
    const Rect2 box = global_rect();
    picker.popup_at({box.x, box.y + box.h + 4});
}

Vec2 ColorPickerButton::content_minimum_size(const TextMetrics& metrics) const {
    const Vec2 text_part = Button::content_minimum_size(metrics);
    return {text_part.x + SWATCH_MINIMUM_WIDTH, text_part.y};
}

void ColorPickerButton::draw_control(Canvas& canvas, const TextMetrics& /*metrics*/) {
    canvas.draw_style_box(theme_style(state_style()), global_rect());
    canvas.draw_rect(content_box(), disabled() ? picker.color().with_alpha(0.4f) : picker.color());
}
