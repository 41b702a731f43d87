// The game object's canvas primitives: text, centred text, panels, buttons and the home
// action cards. Every label is formatted with NumberFormat::ui and coloured by the style kit.

#include <limits>
#include <string>

#include "core/main.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/number_format.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"

namespace {
// Button labels shrink without a lower bound; a size below 1 draws nothing (the canvas has
// no glyphs for it), which is what a button too narrow for any label shows.
constexpr int NO_LOWER_BOUND = std::numeric_limits<int>::min();

int shrunk_size(const Canvas& canvas, const std::string& text, int largest, double room) {
    return UiFont::fitted_size(UiFont::width(canvas, text, largest), largest, room, NO_LOWER_BOUND);
}
}  // namespace

Color Main::text_color(Color color, int size) const {
    const bool in_menu = state != Screen::playing && state != Screen::duel;
    return UiTheme::ui_text_color(color, MUTED, CYAN, size, in_menu);
}

void Main::txt(Canvas& canvas, std::string_view text, Vec2 p, int size, Color color, bool format_numbers) {
    const Color drawn = text_color(color, size);
    if (format_numbers)
        canvas.draw_text(p, NumberFormat::ui(text), size, drawn);
    else
        canvas.draw_text(p, text, size, drawn);
}

void Main::centered(Canvas& canvas, std::string_view text, double y, int size, Color color) {
    const std::string line = NumberFormat::ui(text);
    const double width = UiFont::width(canvas, line, size);
    txt(canvas, line, {(W - width) / 2, y}, size, color, false);
}

void Main::panel(Canvas& canvas, const Rect2& rect, Color fill, Color border) {
    UiTheme::draw_panel(canvas, rect, fill, border);
}

void Main::button(Canvas& canvas, const Rect2& rect, std::string_view label, Color color) {
    const std::string text = NumberFormat::ui(label);
    const bool hover = rect.contains(mouse_position);
    UiTheme::button_plate(canvas, rect, color, hover);
    const int size = shrunk_size(canvas, text, 16, rect.w - 24);
    const double width = UiFont::width(canvas, text, size);
    txt(canvas, text, {rect.x + (rect.w - width) / 2, rect.y + rect.h / 2 + 0.35 * size}, size,
        UiTheme::label_color(color, hover), false);
}

void Main::home_action(Canvas& canvas, const Rect2& rect, std::string_view label, std::string_view detail,
                       Color color) {
    const std::string title = NumberFormat::ui(label), line = NumberFormat::ui(detail);
    const bool hover = rect.contains(mouse_position);
    const bool primary = rect == HomeHub::rect(HomeHub::Id::play_card);
    const double room = rect.w - (primary ? 32 : 28);
    const int title_size = shrunk_size(canvas, title, primary ? 22 : 18, room);
    const int line_size = shrunk_size(canvas, line, primary ? 12 : 13, room);
    if (primary) {
        // The Play card is always cyan, whatever colour the caller passed.
        UiTheme::primary_plate(canvas, rect, CYAN, hover);
        txt(canvas, title, {rect.x + 16, rect.y + 28}, title_size, INK, false);
        if (!line.empty()) txt(canvas, line, {rect.x + 16, rect.y + 47}, line_size, INK, false);
        return;
    }
    UiTheme::button_plate(canvas, rect, color, hover);
    txt(canvas, title, {rect.x + 14, rect.y + 24}, title_size, UiTheme::label_color(color, hover), false);
    if (!line.empty()) txt(canvas, line, {rect.x + 14, rect.y + 45}, line_size, UiTheme::MUTED, false);
}
