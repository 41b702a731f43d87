#pragma once
// The interface drawing primitives every screen shares: text, centred text, panels, buttons
// and the home action cards. Each draws once on the canvas of the drawing pass and keeps
// nothing. The kit reads only what the look depends on — the screen shown (menu text is
// coloured by the style kit's rule), the pointer (hover) and the glow option — so a screen
// that draws with it needs nothing else of the game.

#include <string_view>

#include "core/screen.hpp"
#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/palette.hpp"

class Preferences;

class DrawKit {
public:
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 720;
    static constexpr Color PANEL_BORDER{0x23 / 255.0f, 0x3a / 255.0f, 0x4c / 255.0f, 1.0f};  // "233a4c"

    // The kit follows the game's screen, pointer and options node; the options node may come
    // later than the kit (null until then).
    DrawKit(const Screen& screen, const Vec2& pointer, Preferences* const& options)
        : screen(screen), pointer(pointer), options(options) {}

    // All interface text goes through `txt`: its colour passes the style kit's text colour
    // rule and, unless format_numbers is false, its numbers are grouped. Text is one line
    // placed by the left end of its baseline.
    void txt(Canvas& canvas, std::string_view text, Vec2 p, int size = 18, Color color = Palette::WHITE,
             bool format_numbers = true) const;
    void centered(Canvas& canvas, std::string_view text, double y, int size = 24,
                  Color color = Palette::WHITE) const;
    void panel(Canvas& canvas, const Rect2& rect, Color fill, Color border = PANEL_BORDER) const;
    // Drawn, never stored: the screen hit-tests the same rectangle itself.
    void button(Canvas& canvas, const Rect2& rect, std::string_view label, Color color = Palette::CYAN) const;
    // A launch card of the hub; the Play card's rectangle gets the primary plate.
    void home_action(Canvas& canvas, const Rect2& rect, std::string_view label, std::string_view detail,
                     Color color = Palette::CYAN) const;
    // The colour `txt` draws `color` in at that size on the current screen.
    Color text_color(Color color, int size) const;
    // The options' glow strength; its default while the options node is not there.
    double glow() const;

private:
    const Screen& screen;
    const Vec2& pointer;
    Preferences* const& options;
};
