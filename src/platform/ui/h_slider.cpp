/*
 * Turns keys and pointer positions into a value and draws it as a knob on a track. Input goes
 * through `set_value`, which snaps the value and tells the listener. `track_rect` is shared by
 * `value_at` and drawing, so the pointer and the knob use the same scale.
 */
#include "platform/ui/h_slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/key_codes.hpp"

HSlider::HSlider(std::string name) : Control(ControlKind::Slider, std::move(name)) {
    set_focus_mode(FocusMode::All);
}

double HSlider::snapped(double value) const {
    // Clamping would let NaN through; infinities of either sign also become the minimum.
    if (!std::isfinite(value)) value = low;
    if (increment <= 0) return std::clamp(value, low, high);
    // The last step at or below max; the tolerance keeps 1.0 / 0.1 from falling to 9.
    const double last_step = std::floor((high - low) / increment + STEP_TOLERANCE);
    // Steps are counted from `low`: with range 0 to 10 and step 3, `last_step` is 3, so a value of
    // 10 becomes 9.
    return low + std::clamp(std::round((value - low) / increment), 0.0, last_step) * increment;
}

void HSlider::set_range(double min, double max) {
    low = min;
    high = std::max(min, max);
    // Assigned directly, so a value moved by a new range does not call `on_value_changed`;
    // `set_step` does the same.
    current = snapped(current);
}

void HSlider::set_step(double step) {
    increment = step > 0 ? step : 0.0;
    current = snapped(current);
}

void HSlider::set_value(double value) {
    const double next = snapped(value);
    // Dragging within one step reports nothing. The new value is stored before the call, so a
    // listener that sets the same value again ends here.
    if (next == current) return;
    current = next;
    if (on_value_changed) on_value_changed(current);
}

Rect2 HSlider::track_rect() const {
    const Rect2 box = global_rect();
    // Inset by the knob's radius so that the knob stays inside the box at both ends: a box 100
    // wide has a track of 84.
    return {box.x + KNOB_RADIUS, box.y + (box.h - TRACK_HEIGHT) * 0.5, std::max(0.0, box.w - 2 * KNOB_RADIUS),
            TRACK_HEIGHT};
}

double HSlider::value_at(double x) const {
    const Rect2 track = track_rect();
    // A track without width gives the minimum instead of dividing by zero.
    const double fraction = track.w > 0 ? std::clamp((x - track.x) / track.w, 0.0, 1.0) : 0.0;
    return low + fraction * (high - low);
}

void HSlider::gui_input(InputEvent& event) {
    if (disabled()) return;
    if (const auto* key = event.as<KeyEvent>()) {
        // Other keys are left unhandled, so they can still move focus. Left and Right are used up
        // even at the ends of the range.
        if (!key->pressed || (key->physical != KEY_LEFT && key->physical != KEY_RIGHT)) return;
        const double amount = increment > 0 ? increment : (high - low) * KEY_FRACTION_WITHOUT_STEP;
        set_value(current + (key->physical == KEY_LEFT ? -amount : amount));
        event.handled = true;
    } else if (const auto* button = event.as<MouseButtonEvent>()) {
        if (button->button != MOUSE_LEFT) return;
        dragging = button->pressed;
        if (dragging) set_value(value_at(button->position.x));
        event.handled = true;
    } else if (const auto* motion = event.as<MouseMotionEvent>(); motion && dragging) {
        set_value(value_at(motion->position.x));
        event.handled = true;
    }
}

Vec2 HSlider::content_minimum_size(const TextMetrics& /*metrics*/) const {
    return {4 * KNOB_RADIUS, 2 * KNOB_RADIUS + 4};
}

void HSlider::draw_control(Canvas& canvas, const TextMetrics& /*metrics*/) {
    const Rect2 track = track_rect();
    canvas.draw_style_box(theme_style(ThemeStyle::Track), track);
    const double knob_x = track.x + track.w * ratio();
    // The knob follows the snapped value, not the pointer, so it moves in jumps when there is a
    // step.
    const bool lively = (hovered() || dragging || has_focus()) && !disabled();
    canvas.draw_style_box(theme_style(lively ? ThemeStyle::GrabberHover : ThemeStyle::Grabber),
                          {track.x, track.y, knob_x - track.x, track.h});
    const Color knob = theme_color(disabled() ? ThemeColor::TextDisabled : ThemeColor::Icon);
    canvas.draw_circle({knob_x, track.y + track.h * 0.5}, KNOB_RADIUS, knob);
}
