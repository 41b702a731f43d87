#pragma once
// The list of a drop-down: a non-modal window of text rows. Up/Down and the pointer
// highlight a row; Enter, Space or a click chooses it, which closes the list and reports
// the row.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/popup_window.hpp"

struct ListItem {
    std::string text;
    int id = -1;
};

class PopupList : public PopupWindow {
public:
    explicit PopupList(std::string name = {});

    void set_items(std::vector<ListItem> items);
    const std::vector<ListItem>& items() const { return rows; }
    void set_highlighted(int index) { highlighted = index; }
    int highlighted_index() const { return highlighted; }

    std::function<void(int)> on_chosen;

    void gui_input(InputEvent& event) override;

protected:
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;
    void layout(const TextMetrics& metrics) override;

private:
    void move_highlight(int step);
    void choose(int index);
    int row_at(Vec2 point) const;
    Rect2 row_rect(int index) const;

    std::vector<ListItem> rows;
    int highlighted = -1;
    double row_height = 0.0;  // as laid out
};
