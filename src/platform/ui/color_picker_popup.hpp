#pragma once
// The panel of a colour picker button: a preview, red, green and blue sliders (0 to 255)
// and an editable hex field. Colours are opaque: there is no alpha to pick, and the hex
// field takes exactly six digits (a leading '#' is allowed).

#include <functional>
#include <optional>
#include <string_view>

#include "platform/ui/popup_window.hpp"

class HSlider;
class LineEdit;

class ColorPickerPopup : public PopupWindow {
public:
    explicit ColorPickerPopup(std::string name = {});

    // Channels clamped to 0..1, alpha 1. Runs no callback.
    void set_color(Color color);
    Color color() const { return current; }
    LineEdit& hex_field() { return *hex; }
    HSlider& channel_slider(int channel) { return *channels[channel]; }

    // After each change the user makes with the sliders or the hex field.
    std::function<void(Color)> on_color_changed;

private:
    void channel_moved();
    void hex_typed(const std::string& text);
    void move_sliders();
    void show_color();

    Color current{1, 1, 1, 1};
    HSlider* channels[3] = {};
    LineEdit* hex = nullptr;
    bool showing = false;  // moving the controls to the colour must not feed back
};

// Exactly "rrggbb", with or without '#': an opaque colour.
std::optional<Color> parse_opaque_hex(std::string_view text);
