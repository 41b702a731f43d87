// The crosshair page of the settings panel: the live preview, the shape list, the colour
// picker with its hex readout, the preset colours and the size slider.

#include <cstdio>

#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "platform/ui/box_container.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/color_picker_button.hpp"
#include "platform/ui/h_slider.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/option_list.hpp"
#include "presentation/crosshair.hpp"
#include "presentation/crosshair_preview.hpp"

namespace {
constexpr double ROW_LABEL_WIDTH = 150;
constexpr Vec2 CHOICE_SIZE{360, 40};
constexpr Vec2 PRESET_SIZE{86, 36};
constexpr SliderRow SIZE_SLIDER{"crosshair_size", "Crosshair size", 0.65, 1.65,
                                "A dark outline keeps your aim visible on bright maps"};

// Adds the label at a fixed minimum width so that the controls of different rows start in the same
// column, and returns the row for the caller to append its control.
HBoxContainer& titled_row(Control& page, const char* title) {
    auto& row = page.add<HBoxContainer>(std::string(title) + "Row");
    row.set_separation(16);
    auto& label = row.add<Label>(title);
    label.set_custom_minimum_size({ROW_LABEL_WIDTH, 0});
    label.set_v_size_flags(SizeFlags::ShrinkCenter);
    return row;
}

// Expects channels from 0 to 1 and leaves alpha out. Adding 0.5 before the cast rounds to nearest:
// 0.5 becomes 128 and prints as 80. The buffer fits six digits and the terminator.
std::string hex_digits(Color color) {
    const auto channel = [](float value) { return static_cast<int>(value * 255.0f + 0.5f); };
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
    return text;
}
}  // namespace

// Keeps pointers to the preview, the list, the picker and the hex label for later updates. The
// callbacks capture this, so the panel must outlive the controls it builds here.
void SettingsPanel::build_crosshair_page() {
    VBoxContainer& page = option_page("Crosshair");
    option_text(page, "Make your aim your own", 23);
    option_text(page, "Free visual choices / saved on this device / all game modes", 16);
    crosshair_preview = &page.add<CrosshairPreview>();
    crosshair_preview->prefs = &prefs;
    crosshair_preview->set_h_size_flags(SizeFlags::ShrinkBegin);

    HBoxContainer& shape_row = titled_row(page, "Shape");
    crosshair_shape_select = &shape_row.add<OptionList>("Shape");
    crosshair_shape_select->set_custom_minimum_size(CHOICE_SIZE);
    crosshair_shape_select->set_focus_mode(FocusMode::All);
    for (std::string_view shape : Crosshair::SHAPES) crosshair_shape_select->add_item(std::string(shape));
    // The stored value is the item's index, and items are added in the order of Crosshair::SHAPES,
    // so reordering that table changes which shape a stored number selects.
    crosshair_shape_select->on_item_selected = [this](int index) {
        prefs.set_value("crosshair_shape", index);
        update_crosshair_preview();
        prefs.save();
    };

    HBoxContainer& color_row = titled_row(page, "Custom color");
    crosshair_color_select = &color_row.add<ColorPickerButton>("CustomColor");
    crosshair_color_select->set_custom_minimum_size(CHOICE_SIZE);
    crosshair_color_select->set_focus_mode(FocusMode::All);
    crosshair_color_select->set_tooltip("Choose any color or enter a hex value");
    // Set before the change handler is attached, so showing the stored colour cannot write it back
    // to the preferences.
    crosshair_color_select->set_color(prefs.crosshair_color);
    crosshair_color_select->on_color_changed = [this](Color color) {
        prefs.set_crosshair_color(color, false);
    };
    crosshair_hex = &color_row.add<Label>("", "Hex");
    crosshair_hex->override_font_size(15);
    crosshair_hex->set_v_size_flags(SizeFlags::ShrinkCenter);

    build_crosshair_colors(page);
    option_slider(page, SIZE_SLIDER);
    // The hex label was created empty; this gives it its first text and must come after the label
    // exists.
    update_crosshair_preview();
}

void SettingsPanel::build_crosshair_colors(Control& page) {
    auto& presets = page.add<HBoxContainer>("Presets");
    presets.set_separation(10);
    for (const auto& [name, hex] : Preferences::CROSSHAIR_COLORS) {
        auto& button = presets.add<Button>(std::string(name));
        button.set_custom_minimum_size(PRESET_SIZE);
        button.set_focus_mode(FocusMode::All);
        const Color color = Color::hex(std::string(hex));
        // All these states get the preset's own colour, so the name keeps showing it while
        // hovered, pressed or focused instead of falling back to the theme's text colour.
        for (ThemeColor slot :
             {ThemeColor::Text, ThemeColor::TextHover, ThemeColor::TextPressed, ThemeColor::TextHoverPressed,
              ThemeColor::TextFocus, ThemeColor::TextDisabled})
            button.override_color(slot, color);
        button.set_tooltip(std::string(name) + " / #" + std::string(hex));
        // The colour is captured by value because the local is gone by the time the button is
        // pressed.
        button.on_pressed = [this, color] { prefs.set_crosshair_color(color); };
    }
}

// Brings the picker in line after the preference changed elsewhere, for instance through a preset
// button. It does nothing before the page is built or when the two already agree.
void SettingsPanel::follow_crosshair_color() {
    if (crosshair_color_select && !(crosshair_color_select->color() == prefs.crosshair_color))
        crosshair_color_select->set_color(prefs.crosshair_color);
}

void SettingsPanel::update_crosshair_preview() {
    // The label is null until the page is built, so an earlier call returns without effect.
    if (!crosshair_hex) return;
    crosshair_hex->set_text("#" + hex_digits(prefs.crosshair_color) + " / SAVED");
}
