#pragma once
// A row of tabs, one of them current. When the tabs do not fit, the row shows as many as
// fit from a first visible tab, with two scroll arrows at its right end; the current tab
// is always scrolled into view. Left/Right while focused, or a click, change the tab.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control.hpp"

class TabStrip : public Control {
public:
    static constexpr double ARROW_WIDTH = 22.0;
    static constexpr double TAB_GAP = 4.0;

    explicit TabStrip(std::string name = {});

    void add_tab(std::string title);
    void set_tab_disabled(std::size_t index, bool disabled);
    std::size_t tab_count() const { return tabs.size(); }
    const std::string& tab_title(std::size_t index) const { return tabs.at(index).title; }

    int current() const { return current_tab; }
    // Makes the tab current and scrolls it into view; `on_tab_changed` runs only with `fire`
    // and when the tab changed. Out of range or disabled: nothing happens.
    void select(int index, bool fire = false);
    void set_tab_alignment(HAlign align) { alignment = align; }

    // As laid out last.
    bool arrows_shown() const { return overflowing; }
    int first_visible() const { return first_tab; }
    int last_visible() const { return first_tab + static_cast<int>(tab_rects.size()) - 1; }

    std::function<void(int)> on_tab_changed;

    void gui_input(InputEvent& event) override;
    void layout(const TextMetrics& metrics) override;

protected:
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;

private:
    struct Tab {
        std::string title;
        bool disabled = false;
        double width = 0.0;  // as laid out
    };
    double tab_width(const TextMetrics& metrics, const Tab& tab) const;
    int fitting_from(int first, double room) const;
    void reveal_current(double room);
    void place_tabs(double room);
    void step_selection(int step);
    void click(Vec2 point);
    int tab_at(Vec2 point) const;
    Rect2 arrow_rect(bool right) const;
    void draw_arrow(Canvas& canvas, bool right, bool usable) const;

    std::vector<Tab> tabs;
    int current_tab = -1;
    int hovered_tab = -1;
    int first_tab = 0;
    bool overflowing = false;
    bool reveal_pending = true;  // scroll the current tab into view at the next layout
    HAlign alignment = HAlign::Left;
    std::vector<Rect2> tab_rects;  // local rects of the visible tabs, first_tab onward
};
