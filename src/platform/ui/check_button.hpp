#pragma once
// A toggle button drawn as a box before its text; the box fills while it is checked.

#include "platform/ui/button.hpp"

class CheckButton : public Button {
public:
    explicit CheckButton(std::string text = {}, std::string name = {});

protected:
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;

private:
    static constexpr double BOX_SCALE = 0.9;  // of the line height
    static constexpr double GAP = 8.0;        // between the box and the text
    double box_side(const TextMetrics& metrics) const;
};
