#pragma once
// Children in a row (HBoxContainer) or a column (VBoxContainer) with a fixed separation.
// Each child gets its minimum length along the line; the spare length is shared equally
// by the children that Expand. Across the line each child follows its size flags.

#include "platform/ui/control.hpp"

class BoxContainer : public Control {
public:
    BoxContainer(bool vertical, std::string name = {});

    void set_separation(double separation) { gap = separation; }
    double separation() const { return gap; }
    bool vertical() const { return is_vertical; }

    void layout(const TextMetrics& metrics) override;

protected:
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;

private:
    bool is_vertical;
    double gap = 4.0;
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = {}) : BoxContainer(false, std::move(name)) {}
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = {}) : BoxContainer(true, std::move(name)) {}
};
