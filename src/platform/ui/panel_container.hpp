#pragma once
// A themed panel (the Panel kind's panel style) that fits every child inside the style's
// content margins.

#include "platform/ui/control.hpp"

class PanelContainer : public Control {
public:
    explicit PanelContainer(std::string name = {});

    void layout(const TextMetrics& metrics) override;

protected:
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;
};
