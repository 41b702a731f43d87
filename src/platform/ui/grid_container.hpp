#pragma once
// Children in rows of a fixed number of columns, filled left to right. Each column is as
// wide as its widest child and each row as tall as its tallest; spare width goes to the
// columns holding a child that expands across, spare height to the rows holding one that
// expands down.

#include <vector>

#include "platform/ui/control.hpp"

class GridContainer : public Control {
public:
    explicit GridContainer(int columns = 1, std::string name = {});

    void set_columns(int columns) { column_count = columns < 1 ? 1 : columns; }
    void set_separation(double across, double down) {
        h_gap = across;
        v_gap = down;
    }

    void layout(const TextMetrics& metrics) override;

protected:
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;

private:
    struct Tracks {
        std::vector<double> widths, heights;
        std::vector<bool> wide, tall;  // columns and rows that take spare space
    };
    Tracks measure_tracks(const std::vector<Control*>& children, const TextMetrics& metrics) const;

    int column_count;
    double h_gap = 4.0;
    double v_gap = 4.0;
};
