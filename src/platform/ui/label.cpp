/*
 * Breaks a string into lines and draws them aligned in the control's rectangle. Layout stores the
 * broken lines and drawing reads that stored copy, so a new text or wrap setting shows only after
 * the next layout pass. Measuring the minimum size breaks the text afresh and leaves the stored
 * lines alone.
 */
#include "platform/ui/label.hpp"

#include <algorithm>

Label::Label(std::string text, std::string name)
    : Control(ControlKind::Label, std::move(name)), label_text(std::move(text)) {
    set_mouse_filter(MouseFilter::Ignore);
}

std::vector<std::string> Label::break_lines(const TextMetrics& metrics) const {
    // Before its first layout a wrapping label has no width yet; it wraps from the next pass.
    const double width = wraps ? size().x : 0.0;
    return wrap_text(metrics, label_text, theme_font_size(), width);
}

void Label::layout(const TextMetrics& metrics) {
    laid_out = break_lines(metrics);
    Control::layout(metrics);
}

Vec2 Label::content_minimum_size(const TextMetrics& metrics) const {
    const int font_size = theme_font_size();
    const auto lines = break_lines(metrics);
    double widest = 0;
    // A wrapping label reports zero width, because its lines already depend on the width it was
    // given; its height still follows from the line count.
    if (!wraps)
        for (const auto& line : lines) widest = std::max(widest, metrics.measure(line, font_size).x);
    return {widest, line_height(metrics, font_size) * static_cast<double>(lines.size())};
}

void Label::draw_control(Canvas& canvas, const TextMetrics& metrics) {
    const int font_size = theme_font_size();
    const double row_height = line_height(metrics, font_size);
    const Rect2 box = global_rect();
    const double block = row_height * static_cast<double>(laid_out.size());
    double top = box.y;
    // With a box 100 high and three rows of 20, centring starts 20 down and bottom alignment 40. A
    // block taller than the box makes the offset negative, so it starts above the box.
    if (v_align == VAlign::Center) top += (box.h - block) * 0.5;
    if (v_align == VAlign::Bottom) top += box.h - block;
    const Color color = theme_color(disabled() ? ThemeColor::TextDisabled : ThemeColor::Text);
    for (const auto& line : laid_out) {
        const double width = metrics.measure(line, font_size).x;
        double left = box.x;
        if (h_align == HAlign::Center) left += (box.w - width) * 0.5;
        if (h_align == HAlign::Right) left += box.w - width;
        canvas.draw_text({left, top + metrics.ascent(font_size)}, line, font_size, color);
        top += row_height;
    }
}
