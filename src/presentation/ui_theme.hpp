#pragma once
// The style kit: the palette, the flat styles every panel, plate, meter and frame is drawn
// with, the text colour rules, and the widget theme the standard controls wear. Styles come
// from one process-wide cache, so screens that redraw everything every frame never build a
// style per draw.
//
// A style handed out is shared and never changed: a caller that needs a different look takes
// a copy. The cache drops its oldest entry past PANEL_CACHE_LIMIT, and a style still held
// elsewhere lives on unchanged.
//
// Files: ui_theme.cpp (styles, surfaces, plates, text colours), ui_theme_widgets.cpp (the
// widget theme); the stand-alone style check is checks/ui_theme_self_check.cpp.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "platform/ui/theme.hpp"
#include "presentation/flat_style.hpp"

class Node;

using StyleRef = std::shared_ptr<const FlatStyle>;

class UiTheme {
public:
    static constexpr Color BACKDROP = opaque_rgb(0x090f15);   // veils, text-field fill
    static constexpr Color SURFACE = opaque_rgb(0x111a22);    // panels; the base of the console metal
    static constexpr Color RAISED = opaque_rgb(0x1b2730);     // plates, buttons at rest
    static constexpr Color EDGE = opaque_rgb(0x3c4d58);       // borders
    static constexpr Color TEXT = opaque_rgb(0xedf2f0);       // primary text
    static constexpr Color SECONDARY = opaque_rgb(0xc1ccd0);  // secondary text, idle button labels
    static constexpr Color MUTED = opaque_rgb(0x84959f);
    static constexpr Color ACCENT = opaque_rgb(0x64ddd4);  // focus outline, caret
    static constexpr Color AMBER = opaque_rgb(0xe2b36c);   // reward lines
    static constexpr Color TRACK = opaque_rgb(0x0b1218);   // meter and slider tracks

    static constexpr float BUTTON_RADIUS = 10;  // buttons, small plates, focus outline
    static constexpr float PANEL_RADIUS = 14;   // panels, console surfaces, window frames
    // Tints vary without limit (item colours, pulsing alphas); the bound keeps memory flat.
    static constexpr std::size_t PANEL_CACHE_LIMIT = 128;
    static constexpr int WIDGET_FONT_SIZE = 18;  // the standard controls' text, in the one font

    // == Styles (cached) ==
    static StyleRef panel(Color fill, Color edge, float radius = BUTTON_RADIUS);
    // A rail above 0 widens the left border into a coloured bar; not lifted drops the shadow.
    static StyleRef variant(Color fill, Color edge, float radius = BUTTON_RADIUS, float rail = 0,
                            bool lifted = true);
    static StyleRef margins(Color fill, Color edge, float radius, float h, float v);
    static StyleRef focus_ring(float radius = BUTTON_RADIUS);
    static StyleRef header_cap();   // the title strip of a titled panel
    static StyleRef arena_frame();  // the bezel around the combat arena
    static std::size_t cache_size();

    // == Console surfaces ==
    // Dark, wide, nearly opaque fills become the one console metal.
    static bool is_console_surface(const Rect2& rect, Color fill);
    static Color resolve_surface(const Rect2& rect, Color fill);
    static void draw_panel(Canvas& canvas, const Rect2& rect, Color fill, Color edge);

    // == Plates ==
    static void button_plate(Canvas& canvas, const Rect2& rect, Color color, bool hover);
    static void primary_plate(Canvas& canvas, const Rect2& rect, Color color, bool hover);
    static void card_plate(Canvas& canvas, const Rect2& rect, bool selected, Color edge = EDGE,
                           float radius = PANEL_RADIUS);
    static void selected_mark(Canvas& canvas, const Rect2& rect, Color color = ACCENT,
                              float radius = BUTTON_RADIUS);
    static void outcome_plate(Canvas& canvas, const Rect2& rect, Color color);
    static void meter(Canvas& canvas, const Rect2& rect, double amount, Color color);
    // The filled part of a meter; none when the amount is 0 or less.
    static std::optional<Rect2> meter_fill(const Rect2& rect, double amount);

    // == Text colours ==
    static Color ui_text_color(Color color, Color legacy_muted, Color heading, int size, bool in_menu);
    static Color label_color(Color color, bool hover);
    static Color caption_tint(Color color);
    static bool is_warning_hue(Color color);
    static bool same_rgb(Color a, Color b);
    // 0.2126 r + 0.7152 g + 0.0722 b on the stored channels, no gamma decoding.
    static double luminance(Color color);

    // == Widget theme ==
    // A new theme each call, built from the palette and the cached styles.
    static std::shared_ptr<const Theme> create();
    // Gives a control or window a new theme; anything else is left alone.
    static void apply_to(Node& widget);
    // A copy with the platform style's inner margins and no shadow.
    static StyleBox matched(const FlatStyle& style, const StyleBox& platform_style);
    // Sets each state's matched style where the platform theme defines that state.
    static void match_states(Theme& theme, const Theme& platform, ControlKind kind,
                             const std::vector<std::pair<ThemeStyle, StyleRef>>& states);

private:
    static void add_button_looks(Theme& theme);
    static void add_text_field_looks(Theme& theme);
    static void add_tab_looks(Theme& theme);
    static void add_panel_and_popup_looks(Theme& theme);
    static void add_bar_looks(Theme& theme);
    static void add_window_frames(Theme& theme);
    static void add_matched_button_looks(Theme& theme);
};
