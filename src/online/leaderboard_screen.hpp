#pragma once
// The leaderboard screen: the header with the pilot's own rank badge and career line, the
// pilot ranking page by page, the ranks and formula, the own and public pilot profile, and
// the home screen's rank tile. Its controls are declared once as a control table that drives
// drawing, clicks and the pad focus. On the skills tab the pilot skills take the whole canvas.

#include <array>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/screen_control.hpp"

class Main;

class LeaderboardScreen {
public:
    // In focus order.
    enum class Id {
        sync,
        refresh,
        global,
        crew_rank,
        formula,
        profile,
        back,
        previous,
        next,
        row0,
        row1,
        row2,
        row3,
        row4,
        row5,
        row6,
        row7,
        refresh_profile,
        skills
    };
    using Control = ScreenControl<Id>;
    static constexpr int ROWS = 8;
    static const std::array<Control, 19> CONTROLS;

    static constexpr Rect2 STATUS_LINE{60, 700, 1160, 14};
    static constexpr Rect2 HEADER{60, 108, 880, 100};
    static constexpr Rect2 FORMULA_PANEL{60, 270, 620, 345};
    static constexpr Rect2 HOME_TILE{944, 120, 312, 62};
    static constexpr double XP_BAR_LENGTH = 490;

    static constexpr Rect2 row_rect(int i) { return {60, 296.0 + 39.0 * i, 1160, 35}; }
    static const Control& control(Id id) { return Control::of(CONTROLS, id); }
    // The tab buttons in the order the bumpers step through them.
    static constexpr std::array<Id, 4> TAB_CYCLE{Id::global, Id::crew_rank, Id::formula, Id::profile};
    // Where the shown tab stands in that order; a tab outside it counts as the first.
    static int tab_position(const Main& g);
    static std::vector<Rect2> targets(const Main& g);
    static void activate(Main& g, int index);
    static void draw(Main& g, Canvas& canvas);
    // The rank tile of the home screen.
    static void draw_home(Main& g, Canvas& canvas);

private:
    static void ranking_page(Main& g, Canvas& canvas);
    static void header(Main& g, Canvas& canvas);
    static void tab_buttons(Main& g, Canvas& canvas);
    static void pilot_table(Main& g, Canvas& canvas);
    static void pilot_line(Main& g, Canvas& canvas, int index);
    static void crew_table(Main& g, Canvas& canvas);
    static void formula(Main& g, Canvas& canvas);
    static void profile_buttons(Main& g, Canvas& canvas);
    static void foot(Main& g, Canvas& canvas);
};
