#pragma once
// The leaderboard screen around the pilot profile page: its tab buttons, BACK, the skills or
// refresh button and the status line, declared once as a control table that drives drawing,
// clicks and the pad focus. On the skills tab the pilot skills screen takes the whole canvas.
// The ranking, crew and formula tabs come with the pilot service client; their buttons say so.

#include <array>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/screen_control.hpp"

class Main;

class LeaderboardScreen {
public:
    // In focus order.
    enum class Id { global, crew_rank, formula, profile, back, refresh, skills };
    using Control = ScreenControl<Id>;
    static const std::array<Control, 7> CONTROLS;

    static constexpr Rect2 STATUS_LINE{60, 700, 1160, 14};

    static const Control& control(Id id) { return Control::of(CONTROLS, id); }
    // The tab buttons in the order the bumpers step through them.
    static constexpr std::array<Id, 4> TAB_CYCLE{Id::global, Id::crew_rank, Id::formula, Id::profile};
    // Where the shown tab stands in that order; a tab outside it counts as the first.
    static int tab_position(const Main& g);
    static std::vector<Rect2> targets(const Main& g);
    static void activate(Main& g, int index);
    static void draw(Main& g, Canvas& canvas);

private:
    static void tab_buttons(Main& g, Canvas& canvas);
    static void page_buttons(Main& g, Canvas& canvas);
};
