#pragma once
// The star chart screen: one layer of the star map as cards joined by routes, the map where a
// new Endless run starts, and the runs saved on the picked map with a button that continues
// each. Its fixed controls are declared once in `CONTROLS`; the cards of the shown layer come
// before them in the focus targets.

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/screen.hpp"
#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "platform/value.hpp"
#include "presentation/screen_control.hpp"

class DrawKit;
class Preferences;
class RunSave;
class SpaceBackdrop;
class StarMap;

class StarChart {
public:
    enum class Id { back, play, lower_layer, upper_layer, resume_0, resume_1, resume_2, previous, next };
    using Control = ScreenControl<Id, StarChart>;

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

    // What the chart works with. The options node comes later than the chart (null until
    // then); `store` is the run store in use.
    struct Links {
        const DrawKit& kit;
        StarMap& star_map;
        SpaceBackdrop& backdrop;
        Screen& screen;
        const std::string& difficulty;
        RunSave* const& store;
        const double& clock;
        Preferences* const& options;
        std::function<void(int)> reset_focus;
        std::function<void(const std::string&)> show_notice;
        std::function<void()> start_endless;
        std::function<void()> enter_vault;
        std::function<bool(RunSave&, const std::string&)> resume_banked_run;
    };
    explicit StarChart(Links links) : links(std::move(links)) {}
    // For the functions of the control table.
    const Links& linked() const { return links; }

    // Shows the chart on the chosen map's layer, the focus on its card.
    void open();
    // The selected map's entries; the rows shown on the current page.
    Value selected_entries() const;
    int shown_rows() const;
    // Cards of the shown layer, then the present controls in focus order.
    std::vector<Rect2> targets() const;
    // False for an index outside the targets.
    bool activate(int index);
    // Where the pad focus moves from target `focused` in `direction` (a unit step).
    int navigation_neighbor(int focused, Vec2 direction) const;
    // Shows a layer (clamped to 0 or 1) from its first sheet with the focus on its button.
    void set_layer(int layer);
    // The first target under the pointer acts.
    bool click(Vec2 p);
    // Continues row `row` of the current page.
    void resume_row(int row);

    void draw(Canvas& canvas) const;
    void draw_chart(Canvas& canvas, const Rect2& area, bool small) const;
    void star(Canvas& canvas, Vec2 at, double size) const;

private:
    int card_neighbor(int card, Vec2 direction) const;
    void draw_side_panel(Canvas& canvas) const;
    void draw_rows(Canvas& canvas, std::span<const Value> page) const;
    void draw_briefing(Canvas& canvas, int rows) const;
    void draw_full_chart(Canvas& canvas, const Rect2& area) const;
    void draw_small_chart(Canvas& canvas, const Rect2& area) const;
    void draw_card(Canvas& canvas, int map, bool starred) const;

    Links links;
};
