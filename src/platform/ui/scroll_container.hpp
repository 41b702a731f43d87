#pragma once
// A vertically scrolling view of its children, which are as wide as the view (there is no
// sideways scrolling) and at least as tall. It scrolls with the wheel and by dragging its
// bar, and whenever keyboard focus moves onto a control inside it, it scrolls that control
// fully into view (its top, when it is taller than the view).

#include "platform/ui/control.hpp"

class ScrollContainer : public Control {
public:
    static constexpr double BAR_WIDTH = 10.0;
    static constexpr double WHEEL_STEP = 40.0;       // canvas units per wheel notch
    static constexpr double MINIMUM_GRABBER = 24.0;  // the bar's thumb never gets shorter

    explicit ScrollContainer(std::string name = {});

    double scroll() const { return offset; }
    // Kept between 0 and max_scroll.
    void set_scroll(double scroll);
    double max_scroll() const;
    void set_follow_focus(bool follow) { follows_focus = follow; }
    // Scrolls the least that shows the descendant whole, as laid out last.
    void ensure_visible(const Control& descendant);

    bool clips_contents() const override { return true; }
    void layout(const TextMetrics& metrics) override;
    void gui_input(InputEvent& event) override;

protected:
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;

private:
    bool bar_shown() const { return content_height > size().y; }
    Rect2 bar_rect() const;
    Rect2 grabber_rect() const;
    void handle_bar_press(Vec2 position);
    void place_children();
    void follow_focus();

    double offset = 0.0;
    double content_height = 0.0;
    bool follows_focus = true;
    NodeId followed = 0;  // the focused control last scrolled into view
    bool dragging = false;
};
