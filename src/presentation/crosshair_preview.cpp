/*
 * Draws the panel, the grid, the caption and then the crosshair, in that order, so the crosshair
 * lies on top. The options are read again on each draw and nothing is copied, so a changed choice
 * shows the next time the control is drawn.
 */
#include "presentation/crosshair_preview.hpp"

#include "input/preferences.hpp"
#include "presentation/crosshair.hpp"
#include "presentation/palette.hpp"
#include "presentation/ui_theme.hpp"

namespace {
const Color PREVIEW_FILL = Color::hex("08121d");
const Color PREVIEW_EDGE = Color::hex("284554");
const Color GRID = Color::hex("142632");
constexpr Color CAPTION = Palette::MUTED;
}  // namespace

CrosshairPreview::CrosshairPreview() : Control(ControlKind::Plain, "CrosshairPreview") {
    set_mouse_filter(MouseFilter::Ignore);
    set_custom_minimum_size(MINIMUM_SIZE);
}

void CrosshairPreview::draw_control(Canvas& canvas, const TextMetrics& /*metrics*/) {
    const Vec2 origin = global_position();
    UiTheme::panel(PREVIEW_FILL, PREVIEW_EDGE, 8)->draw(canvas, {origin, size()});
    draw_grid(canvas, origin);
    canvas.draw_text(origin + Vec2{20, 27}, "LIVE PREVIEW", 12, CAPTION);
    if (!prefs) return;
    // The enlarged size still goes through the reticle's own clamp: a chosen size of 1.4 becomes
    // 1.75 and is drawn at 1.65, so the largest choices look alike here.
    Crosshair::draw_reticle(canvas, origin + Vec2{0.5 * size().x, 0.56 * size().y},
                            static_cast<int>(prefs->value("crosshair_shape")), prefs->crosshair_color,
                            prefs->value("crosshair_size") * PREVIEW_ENLARGEMENT);
}

// Lines start a little in from the corner (20 across, 16 down) so none runs along the border.
void CrosshairPreview::draw_grid(Canvas& canvas, Vec2 origin) const {
    // At the minimum height of 128 the rows fall at 16, 48, 80 and 112.
    const Vec2 extent = size();
    for (double x = 20; x < extent.x; x += GRID_STEP)
        canvas.draw_line(origin + Vec2{x, 1}, origin + Vec2{x, extent.y - 1}, GRID, 1);
    for (double y = 16; y < extent.y; y += GRID_STEP)
        canvas.draw_line(origin + Vec2{1, y}, origin + Vec2{extent.x - 1, y}, GRID, 1);
}
