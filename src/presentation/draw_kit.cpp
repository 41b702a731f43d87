// Every label is formatted with NumberFormat::ui and coloured by the style kit.

#include "presentation/draw_kit.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "input/preferences.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/number_format.hpp"
#include "presentation/ui_font.hpp"
#include "presentation/ui_theme.hpp"

namespace {
// Button labels shrink without a lower bound; a size below 1 draws nothing (the canvas has
// no glyphs for it), which is what a button too narrow for any label shows.
constexpr int NO_LOWER_BOUND = std::numeric_limits<int>::min();

// The text is measured once at its largest size, and the fit is worked out from that width. Pass
// text with its numbers already formatted, or the measured width will not be the drawn one.
int shrunk_size(const Canvas& canvas, const std::string& text, int largest, double room) {
    return UiFont::fitted_size(UiFont::width(canvas, text, largest), largest, room, NO_LOWER_BOUND);
}
}  // namespace

Color DrawKit::text_color(Color color, int size) const {
    // Any screen other than these two counts as a menu, so a new screen of play has to be added
    // here to escape the menu colour rule.
    const bool in_menu = screen != Screen::playing && screen != Screen::duel;
    return UiTheme::ui_text_color(color, Palette::MUTED, Palette::CYAN, size, in_menu);
}

void DrawKit::txt(Canvas& canvas, std::string_view text, Vec2 p, int size, Color color, bool format_numbers) const {
    const Color drawn = text_color(color, size);
    if (format_numbers)
        canvas.draw_text(p, NumberFormat::ui(text), size, drawn);
    else
        canvas.draw_text(p, text, size, drawn);
}

void DrawKit::centered(Canvas& canvas, std::string_view text, double y, int size, Color color) const {
    const std::string line = NumberFormat::ui(text);
    const double width = UiFont::width(canvas, line, size);
    txt(canvas, line, {(WIDTH - width) / 2, y}, size, color, false);
}

void DrawKit::panel(Canvas& canvas, const Rect2& rect, Color fill, Color border) const {
    UiTheme::draw_panel(canvas, rect, fill, border);
}

void DrawKit::button(Canvas& canvas, const Rect2& rect, std::string_view label, Color color) const {
    const std::string text = NumberFormat::ui(label);
    const bool hover = rect.contains(pointer);
    UiTheme::button_plate(canvas, rect, color, hover);
    // Keeps 12 units free on either side: a button 200 wide gives its label 176.
    const int size = shrunk_size(canvas, text, 16, rect.w - 24);
    const double width = UiFont::width(canvas, text, size);
    // Text is placed by its baseline, so it sits 0.35 of its size below the middle to look
    // centred. At size 16 in a button 40 high, that is 25.6 below the top.
    txt(canvas, text, {rect.x + (rect.w - width) / 2, rect.y + rect.h / 2 + 0.35 * size}, size,
        UiTheme::label_color(color, hover), false);
}

void DrawKit::home_action(Canvas& canvas, const Rect2& rect, std::string_view label, std::string_view detail,
                       Color color) const {
    const std::string title = NumberFormat::ui(label), line = NumberFormat::ui(detail);
    const bool hover = rect.contains(pointer);
    // The Play card is known by an exact match of its rectangle, so a caller that shifts or
    // resizes it gets the ordinary plate.
    const bool primary = rect == HomeHub::rect(HomeHub::Id::play_card);
    // Twice the left inset of the text, which is 16 on the Play card and 14 on the others.
    const double room = rect.w - (primary ? 32 : 28);
    const int title_size = shrunk_size(canvas, title, primary ? 22 : 18, room);
    const int line_size = shrunk_size(canvas, line, primary ? 12 : 13, room);
    if (primary) {
        // The Play card is always cyan, whatever colour the caller passed.
        UiTheme::primary_plate(canvas, rect, Palette::CYAN, hover);
        txt(canvas, title, {rect.x + 16, rect.y + 28}, title_size, Palette::INK, false);
        if (!line.empty()) txt(canvas, line, {rect.x + 16, rect.y + 47}, line_size, Palette::INK, false);
        return;
    }
    UiTheme::button_plate(canvas, rect, color, hover);
    // The title keeps its height even when there is no detail line below it.
    txt(canvas, title, {rect.x + 14, rect.y + 24}, title_size, UiTheme::label_color(color, hover), false);
    if (!line.empty()) txt(canvas, line, {rect.x + 14, rect.y + 45}, line_size, UiTheme::MUTED, false);
}

double DrawKit::glow() const {
    if (options) return options->value("glow");
    const auto& defaults = Preferences::DEFAULT_VALUES;
    // Relies on the table of defaults holding an entry named "glow", as the result is used without
    // a test for the end.
    return std::find_if(defaults.begin(), defaults.end(), [](const OptionSpec& o) { return o.name == "glow"; })
        ->fallback;
}
