/*
 * Keeps a tooltip as the id of its source control, its text and an anchor point, and paints it
 * when drawn. show_for fills those three, hide zeroes the id that showing() tests, and draw looks
 * the control up again in the tree, so a source that is no longer found, or is hidden, draws
 * nothing.
 */
#include "platform/ui/tooltip.hpp"

#include <algorithm>

#include "platform/ui/popup_window.hpp"

Tooltip::Tooltip() : Node("Tooltip") { set_layer(LAYER); }

void Tooltip::show_for(const Control& source, Vec2 pointer) {
    source_id = source.id();
    shown_text = source.tooltip();
    anchor = pointer + POINTER_OFFSET;
}

void Tooltip::hide() {
    source_id = 0;
    shown_text.clear();
}

void Tooltip::draw(Canvas& canvas) {
    const auto* source = showing() ? dynamic_cast<const Control*>(tree()->find(source_id)) : nullptr;
    if (!source || !source->visible()) return;
    const StyleBox panel = source->theme_style_of(ControlKind::Tooltip, ThemeStyle::Panel);
    const int size = source->theme_font_size_of(ControlKind::Tooltip);
    const CanvasTextMetrics metrics(canvas);
    const auto lines = wrap_text(metrics, shown_text, size, 0);
    double width = 0;
    for (const auto& line : lines) width = std::max(width, metrics.measure(line, size).x);
    const double row_height = line_height(metrics, size);
    const Vec2 box_size{width + panel.content_margin_left + panel.content_margin_right,
                        row_height * static_cast<double>(lines.size()) + panel.content_margin_top +
                            panel.content_margin_bottom};
    const Vec2 limit = PopupWindow::CANVAS_SIZE - box_size;
    // The inner max keeps the upper bound at 0 or more, as std::clamp needs it not to be below the
    // lower one. A box 30 wider than the canvas gives limit.x = -30, so it starts at 0 and
    // overruns the right edge.
    const Rect2 box{{std::clamp(anchor.x, 0.0, std::max(0.0, limit.x)),
                     std::clamp(anchor.y, 0.0, std::max(0.0, limit.y))},
                    box_size};
    canvas.set_transform({});
    canvas.draw_style_box(panel, box);
    const Color text_color = source->theme_color_of(ControlKind::Tooltip, ThemeColor::Text);
    double baseline = box.y + panel.content_margin_top + metrics.ascent(size);
    for (const auto& line : lines) {
        canvas.draw_text({box.x + panel.content_margin_left, baseline}, line, size, text_color);
        baseline += row_height;
    }
}
