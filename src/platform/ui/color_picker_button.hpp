#pragma once
// A button showing a colour swatch that opens a colour picker panel below it. Colours are
// always opaque.

#include <functional>

#include "platform/ui/button.hpp"
#include "platform/ui/color_picker_popup.hpp"

class ColorPickerButton : public Button {
public:
    static constexpr double SWATCH_MINIMUM_WIDTH = 40.0;

    explicit ColorPickerButton(std::string name = {});

    // Channels clamped to 0..1, alpha 1; the panel follows. Runs no callback.
    void set_color(Color color);
    Color color() const { return picker.color(); }
    ColorPickerPopup& popup() { return picker; }

    // After each change the user makes in the panel.
    std::function<void(Color)> on_color_changed;

protected:
    void activated() override;
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;

private:
    ColorPickerPopup& picker;
};
