#pragma once
// Fits every child into its own rectangle less fixed margins on each side.

#include "platform/ui/control.hpp"

class MarginContainer : public Control {
public:
    explicit MarginContainer(double margin = 0.0, std::string name = {});

    void set_margins(double left, double top, double right, double bottom);

    void layout(const TextMetrics& metrics) override;

protected:
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;

private:
    double left = 0, top = 0, right = 0, bottom = 0;
};
