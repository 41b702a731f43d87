#pragma once
// The live preview box of the crosshair options: a gridded panel with the chosen crosshair
// in the middle, a little larger than in play. It only draws; pointer events pass through.

#include "platform/ui/control.hpp"

class Preferences;

class CrosshairPreview : public Control {
public:
    static constexpr Vec2 MINIMUM_SIZE{860, 128};
    static constexpr double PREVIEW_ENLARGEMENT = 1.25;
    static constexpr double GRID_STEP = 32;

    CrosshairPreview();

    // The options whose choice is shown; unset shows the empty box and caption.
    Preferences* prefs = nullptr;

protected:
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;

private:
    void draw_grid(Canvas& canvas, Vec2 origin) const;
};
