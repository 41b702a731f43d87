/*
 * Measuring adds the panel style's content margins and layout takes the same ones off. Both read
 * the style from the theme on each call, so no margins are stored here that could go stale.
 */
#include "platform/ui/panel_container.hpp"

#include "platform/ui/container_layout.hpp"

PanelContainer::PanelContainer(std::string name) : Control(ControlKind::Panel, std::move(name)) {}

Vec2 PanelContainer::content_minimum_size(const TextMetrics& metrics) const {
    const StyleBox panel = theme_style(ThemeStyle::Panel);
    return largest_minimum(arranged_children(), metrics) +
           Vec2{panel.content_margin_left + panel.content_margin_right,
                panel.content_margin_top + panel.content_margin_bottom};
}

void PanelContainer::layout(const TextMetrics& metrics) {
    const StyleBox panel = theme_style(ThemeStyle::Panel);
    // Children are placed from the panel's own origin, whereas drawing uses global_rect(). A panel
    // 200 wide with side margins of 8 leaves them 184.
    fit_children_in(arranged_children(),
                    inset({{}, size()}, panel.content_margin_left, panel.content_margin_top,
                          panel.content_margin_right, panel.content_margin_bottom),
                    metrics);
}

void PanelContainer::draw_control(Canvas& canvas, const TextMetrics& /*metrics*/) {
    canvas.draw_style_box(theme_style(ThemeStyle::Panel), global_rect());
}
