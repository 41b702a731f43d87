#pragma once
// A horizontal slider over [min, max]. Its value always lies in the range and, with a step
// above 0, on min + k * step (so a max that is no whole number of steps from min is never
// reached); every way of setting it (code, keys, pointer) goes through that rule. Left/Right move it one step
// (a hundredth of the range without a step); a press puts it under the pointer and dragging follows.

#include <functional>

#include "platform/ui/control.hpp"

class HSlider : public Control {
public:
    static constexpr double TRACK_HEIGHT = 8.0;
    static constexpr double KNOB_RADIUS = 8.0;
    static constexpr double KEY_FRACTION_WITHOUT_STEP = 0.01;  // of the range per key press
    static constexpr double STEP_TOLERANCE = 1e-9;             // in steps

    explicit HSlider(std::string name = {});

    // A max below min is taken as equal to min. The value is kept in the new range.
    void set_range(double min, double max);
    void set_step(double step);
    double min() const { return low; }
    double max() const { return high; }
    double step() const { return increment; }
    double value() const { return current; }
    // Clamped and snapped; `on_value_changed` runs when the value changed, from code too,
    // since what listens stores the setting.
    void set_value(double value);
    double ratio() const { return high > low ? (current - low) / (high - low) : 0.0; }

    std::function<void(double)> on_value_changed;

    void gui_input(InputEvent& event) override;

protected:
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;

private:
    double snapped(double value) const;
    double value_at(double x) const;
    Rect2 track_rect() const;

    double low = 0.0;
    double high = 1.0;
    double increment = 0.0;
    double current = 0.0;
    bool dragging = false;
};
