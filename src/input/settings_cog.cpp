#include "input/settings_cog.hpp"

#include <array>
#include <numbers>

#include "input/preferences.hpp"
#include "online/cloud_save.hpp"
#include "online/update_checker.hpp"
#include "presentation/ui_theme.hpp"

namespace {
constexpr int COG_POINTS = 32;  // eight teeth of four points each
constexpr double TOOTH_RADIUS = 11.0;
constexpr double ROOT_RADIUS = 8.5;
constexpr double HOLE_RADIUS = 4.0;
constexpr double LINE_WIDTH = 1.5;
constexpr double TEXT_COG_X = 23.0;  // the cog's centre from the left edge when text follows it
}  // namespace

SettingsCog::SettingsCog() : Button("", "SettingsCog") {
    set_tooltip("Open Settings / Esc");
    set_focus_mode(FocusMode::None);
    set_action_mode(ActionMode::OnPress);
    // Its own copy of the widget theme, which the forms and dialogs wear too, in smaller type.
    set_theme(UiTheme::create());
    override_font_size(FONT_SIZE);
    on_pressed = [this] {
        if (links && links->options) links->options->toggle();
        sync();
    };
}

void SettingsCog::setup(Links game) {
    links = std::make_unique<const Links>(game);
    sync();
}

void SettingsCog::process(double /*dt*/) { sync(); }

bool SettingsCog::wanted() const {
    if (!links || !links->options || links->options->active()) return false;
    if (links->cloud && links->cloud->active()) return false;
    return !(links->updater && links->updater->active());
}

void SettingsCog::sync() {
    set_visible(wanted());
    const bool home = links && links->screen == Screen::menu;
    set_rect(home ? HOME_OPTIONS_RECT : CORNER_RECT);
    set_text(home ? HOME_TEXT : "");
}

void SettingsCog::draw_control(Canvas& canvas, const TextMetrics& metrics) {
    canvas.draw_style_box(theme_style(state_style()), global_rect());
    if (!text().empty()) draw_text_in(canvas, metrics, content_box(), HAlign::Right);
    draw_cog(canvas);
}

// Drawn in the theme's button colours: the resting plate fills the wheel, the text colour
// (brighter while hovered) outlines it and the pressed plate fills the hole.
void SettingsCog::draw_cog(Canvas& canvas) const {
    const Rect2 box = global_rect();
    const Vec2 center = text().empty() ? box.center() : Vec2{box.x + TEXT_COG_X, box.y + box.h * 0.5};
    std::array<Vec2, COG_POINTS> outline;
    for (int i = 0; i < COG_POINTS; ++i) {
        // Clockwise from straight up (y grows downward).
        const double angle = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / COG_POINTS;
        const double radius = i % 4 == 1 || i % 4 == 2 ? TOOTH_RADIUS : ROOT_RADIUS;
        outline[static_cast<std::size_t>(i)] = center + Vec2::from_angle(angle) * radius;
    }
    const Color tint = theme_color(hovered() ? ThemeColor::TextHover : ThemeColor::Text);
    canvas.draw_polygon(outline, theme_style(ThemeStyle::Normal).bg_color);
    canvas.draw_polyline(outline, tint, LINE_WIDTH, true);
    canvas.draw_circle(center, HOLE_RADIUS, theme_style(ThemeStyle::Pressed).bg_color);
    canvas.draw_arc(center, HOLE_RADIUS, 0, 2 * std::numbers::pi, 24, tint, LINE_WIDTH);
}
