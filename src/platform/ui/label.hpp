#pragma once
// Text that shows and does nothing else: lines at their line breaks and, with wrapping on,
// between words to fit its width. The pointer passes through it and it never takes focus.

#include <string>
#include <vector>

#include "platform/ui/control.hpp"

class Label : public Control {
public:
    explicit Label(std::string text = {}, std::string name = {});

    void set_text(std::string text) { label_text = std::move(text); }
    const std::string& text() const { return label_text; }
    // A wrapping label asks for no width of its own: give it a minimum width or let its
    // container stretch it.
    void set_wrap(bool wrap) { wraps = wrap; }
    bool wrap() const { return wraps; }
    void set_h_align(HAlign align) { h_align = align; }
    void set_v_align(VAlign align) { v_align = align; }

    void layout(const TextMetrics& metrics) override;
    // As laid out last.
    const std::vector<std::string>& lines() const { return laid_out; }

protected:
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;

private:
    std::vector<std::string> break_lines(const TextMetrics& metrics) const;

    std::string label_text;
    bool wraps = false;
    HAlign h_align = HAlign::Left;
    VAlign v_align = VAlign::Top;
    std::vector<std::string> laid_out;
};
