#pragma once
// The star chart screen: one layer of the star map as cards joined by routes, the map where a
// new Endless run starts, and the runs saved on the picked map with a button that continues
// each. Its fixed controls are declared once in `CONTROLS`; the cards of the shown layer come
// before them in the focus targets.

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "platform/value.hpp"
#include "presentation/screen_control.hpp"

class Main;

class StarChart {
public:
    enum class Id { back, play, lower_layer, upper_layer, resume_0, resume_1, resume_2, previous, next };
    using Control = ScreenControl<Id, Main>;

    static constexpr int ROWS_PER_PAGE = 3;
    static constexpr Rect2 BACK{60, 642, 200, 42};
    static constexpr Rect2 PLAY{885, 642, 335, 42};
    static constexpr Rect2 SIDE_PANEL{935, 135, 285, 470};
    static constexpr Rect2 PREVIOUS{954, 565, 112, 28};
    static constexpr Rect2 NEXT{1080, 565, 120, 28};
    static constexpr double SIDE_TEXT_X = 954;
    static constexpr double SIDE_TEXT_WIDTH = 246;
    static constexpr const char* RESUME_FAILED = "Could not resume this run. Check storage and retry.";

    static constexpr Rect2 layer_rect(int layer) { return {60.0 + 224.0 * layer, 102, 212, 28}; }
    static constexpr Rect2 resume_rect(int row) { return {954, 246.0 + 104.0 * row, 246, 33}; }

    static const std::array<Control, 9> CONTROLS;

    // Shows the chart on the chosen map's layer, the focus on its card.
    static void open(Main& g);
    // The selected map's entries; the rows shown on the current page.
    static Value selected_entries(const Main& g);
    static int shown_rows(const Main& g);
    // Cards of the shown layer, then the present controls in focus order.
    static std::vector<Rect2> targets(const Main& g);
    // False for an index outside the targets.
    static bool activate(Main& g, int index);
    // Where the pad focus moves from target `focused` in `direction` (a unit step).
    static int navigation_neighbor(const Main& g, int focused, Vec2 direction);
    // Shows a layer (clamped to 0 or 1) from its first sheet with the focus on its button.
    static void set_layer(Main& g, int layer);
    // The first target under the pointer acts.
    static bool click(Main& g, Vec2 p);
    // Continues row `row` of the current page.
    static void resume_row(Main& g, int row);

    static void draw(Main& g, Canvas& canvas);
    static void draw_chart(Main& g, Canvas& canvas, const Rect2& area, bool small);
    static void star(Main& g, Canvas& canvas, Vec2 at, double size);

private:
    static int card_neighbor(const Main& g, int card, Vec2 direction);
    static void draw_side_panel(Main& g, Canvas& canvas);
    static void draw_rows(Main& g, Canvas& canvas, std::span<const Value> page);
    static void draw_briefing(Main& g, Canvas& canvas, int rows);
    static void draw_full_chart(Main& g, Canvas& canvas, const Rect2& area);
    static void draw_small_chart(Main& g, Canvas& canvas, const Rect2& area);
    static void draw_card(Main& g, Canvas& canvas, int map, bool starred);
};
