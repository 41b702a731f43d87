/*
 * Keeps one colour, current, in step with three sliders and a hex field. A user's edit arrives in
 * channel_moved or hex_typed, which updates current, refreshes the other kind of control and then
 * reports the change. set_color instead refreshes both through show_color. The showing flag tells
 * slider moves made by this code from those of the user.
 */
#include "platform/ui/color_picker_popup.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/box_container.hpp"
#include "platform/ui/grid_container.hpp"
#include "platform/ui/h_slider.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"

namespace {
// The colour under edit, shown as a filled box.
class ColorPreview : public Control {
public:
    explicit ColorPreview(const Color& shown) : Control(ControlKind::Plain, "Preview"), shown(shown) {
        set_custom_minimum_size({0, 28});
        set_mouse_filter(MouseFilter::Ignore);
    }

protected:
    void draw_control(Canvas& canvas, const TextMetrics& /*metrics*/) override {
        canvas.draw_rect(global_rect(), shown);
        canvas.draw_rect(global_rect(), theme_color_of(ControlKind::Label, ThemeColor::TextDisabled), false);
    }

private:
    // Refers to the popup's own colour, so the preview follows each change without being told.
    // That colour must outlive this control.
    const Color& shown;
};

constexpr const char* CHANNEL_NAMES[3] = {"R", "G", "B"};
constexpr double SLIDER_WIDTH = 200.0;

float channel_of(const Color& color, int channel) {
    return channel == 0 ? color.r : channel == 1 ? color.g : color.b;
}
}  // namespace

std::optional<Color> parse_opaque_hex(std::string_view text) {
    // Drops one leading '#' at most, so "#ff8000" and "ff8000" read the same. The length check
    // then refuses three-digit forms and eight digits with alpha.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    return Color::parse_hex(text);
}

ColorPickerPopup::ColorPickerPopup(std::string name) : PopupWindow(ControlKind::Popup, std::move(name)) {
    auto& column = add<VBoxContainer>("Column");
    column.set_separation(8);
    column.add<ColorPreview>(current);
    auto& grid = column.add<GridContainer>(2, "Channels");
    grid.set_separation(8, 6);
    for (int channel = 0; channel < 3; ++channel) {
        grid.add<Label>(CHANNEL_NAMES[channel]).set_v_size_flags(SizeFlags::ShrinkCenter);
        auto& slider = grid.add<HSlider>(CHANNEL_NAMES[channel]);
        slider.set_range(0, 255);
        slider.set_step(1);
        slider.set_custom_minimum_size({SLIDER_WIDTH, 0});
        slider.set_h_size_flags(SizeFlags::Fill | SizeFlags::Expand);
        slider.on_value_changed = [this](double) { channel_moved(); };
        channels[channel] = &slider;
    }
    grid.add<Label>("#").set_v_size_flags(SizeFlags::ShrinkCenter);
    hex = &grid.add<LineEdit>("Hex");
    // Room for '#' and six digits.
    hex->set_max_length(7);
    hex->on_text_changed = [this](const std::string& text) { hex_typed(text); };
    // Submitting rewrites the field from current, so half-typed text gives way to the last
    // complete colour.
    hex->on_text_submitted = [this](const std::string&) { show_color(); };
    // Must come last: it uses the slider and hex pointers set above.
    show_color();
}

void ColorPickerPopup::set_color(Color color) {
    current = {std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f),
               std::clamp(color.b, 0.0f, 1.0f), 1.0f};
    show_color();
}

void ColorPickerPopup::move_sliders() {
    // The sliders are set one after another. Without the flag, the first one's callback would read
    // a mix of new and old channels, overwrite current with it and report it.
    showing = true;
    for (int channel = 0; channel < 3; ++channel)
        channels[channel]->set_value(std::round(channel_of(current, channel) * 255.0f));
    showing = false;
}

void ColorPickerPopup::show_color() {
    move_sliders();
    hex->set_text(current.to_hex());
}

void ColorPickerPopup::channel_moved() {
    if (showing) return;
    // All three channels are read back from the sliders, so moving one also brings the others to
    // whole steps: a channel set to 0.5 shows as 128 and becomes 128/255, about 0.502.
    const auto byte = [&](int channel) { return static_cast<float>(channels[channel]->value() / 255.0); };
    current = {byte(0), byte(1), byte(2), 1.0f};
    hex->set_text(current.to_hex());
    if (on_color_changed) on_color_changed(current);
}

void ColorPickerPopup::hex_typed(const std::string& text) {
    const auto parsed = parse_opaque_hex(text);
    if (!parsed) return;  // half-typed: the colour waits for six digits
    current = *parsed;
    // Only the sliders are moved; the hex field is left alone so that the text is not rewritten
    // while the user types.
    move_sliders();
    if (on_color_changed) on_color_changed(current);
}
