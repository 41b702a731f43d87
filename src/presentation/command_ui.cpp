/*
 * Builds the shared look of the console screens from the kit's text and panels, the theme's
 * colours and the sector backdrop. Titles in `band` pass through `fit`, so they shrink like other
 * fitted labels.
 */
#include "presentation/command_ui.hpp"

#include "presentation/draw_kit.hpp"
#include "presentation/number_format.hpp"
#include "presentation/ui_font.hpp"
#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"

void CommandUi::fit(Canvas& canvas, const DrawKit& kit, std::string_view text, Vec2 p, double width, int size,
                    Color color, bool format_numbers) {
    // Formatting comes before measuring so that the width belongs to the text actually drawn;
    // `txt` is then told not to format again.
    const std::string line = format_numbers ? NumberFormat::ui(text) : std::string(text);
    const int fitted = fit_size(UiFont::width(canvas, line, size), size, width);
    kit.txt(canvas, line, p, fitted, color, false);
}

int CommandUi::fit_size(double measured_width, int size, double width) {
    return UiFont::fitted_size(measured_width, size, width, SMALLEST_FIT);
}

void CommandUi::band(Canvas& canvas, const DrawKit& kit, const Rect2& rect, std::string_view title) {
    kit.panel(canvas, rect, UiTheme::SURFACE, EDGE);
    // Drawn after the panel and inset by 1 px, which leaves the panel's edge visible around the
    // cap.
    UiTheme::header_cap()->draw(canvas, {rect.x + 1, rect.y + 1, rect.w - 2, 28});
    fit(canvas, kit, title, {rect.x + 14, rect.y + 21}, rect.w - 28, 14, UiTheme::SECONDARY);
}

void CommandUi::backdrop(Canvas& canvas, SpaceBackdrop& space, const StarMap& chart) {
    const Rect2 whole{0, 0, DrawKit::WIDTH, DrawKit::HEIGHT};
    space.draw(canvas, whole, chart.selected);
    // The veil dims the space behind it, so it must come after the backdrop and before the arc.
    canvas.draw_rect(whole, UiTheme::BACKDROP.with_alpha(0.8f));
    // Its centre lies off the canvas to the left, so only a long curve along the left part shows.
    canvas.draw_arc({-215, 365}, 446, -1.3, 1.3, 70, UiTheme::RAISED.with_alpha(0.9f), 2);
}
