#pragma once
// The home hub's own drawing and its mission feed: the whole hub in painting order, the Play
// header, the difficulty and claim buttons, the save status line and the feed of the three
// missions closest to a claim. It keeps nothing: every frame it reads the game object and its
// components again, so a claim, a purchase or a model choice shows on the next frame.

#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/ui_theme.hpp"

class Main;

class HomeHub {
public:
    static constexpr Rect2 CHART{38, 471, 222, 119};    // the small star chart; opens the star map
    static constexpr Rect2 FEED_ALL{38, 375, 222, 26};  // "CLAIM ALL / %d"
    static constexpr int FEED_ROWS = 3;
    static constexpr Color CLAIM_GREEN = opaque_rgb(0x8cffa9);
    static constexpr double CLAIM_PERIOD = 2.4;  // seconds of one breath of a ready claim button

    // The whole hub, in painting order.
    static void home(Main& g, Canvas& canvas);

    static void play_header(Main& g, Canvas& canvas);
    static void difficulty_button(Main& g, Canvas& canvas, const Rect2& rect, std::string_view label,
                                  bool selected, Color color);
    // 0 at time 0, 1 at half a period, back to 0 after a whole one.
    static double claim_pulse(double time);
    static void claim_button(Main& g, Canvas& canvas, const Rect2& rect, std::string_view label, bool ready);
    // The autosave line, orange after a failed save.
    static void save_status(Main& g, Canvas& canvas, Vec2 point, double width);

    // == The mission feed ==
    static Rect2 feed_claim_rect(int row);
    // Catalogue indices of the 24 missions, closest to a claim first (ties keep catalogue order).
    static std::vector<int> feed_missions(const Main& g);
    // The claim buttons of the complete rows among the first three, then FEED_ALL while any
    // reward is ready: exactly the feed controls that react to a click or the pad.
    static std::vector<Rect2> feed_targets(const Main& g);
    // Claims what the target stands for, then the focus returns to the Play card.
    static void feed_activate(Main& g, const Rect2& target);

private:
    static void top_bar(Main& g, Canvas& canvas);
    static void status_strip(Main& g, Canvas& canvas);
    static void mission_feed(Main& g, Canvas& canvas);
    static void feed_row(Main& g, Canvas& canvas, int row, int mission);
    static void star_chart(Main& g, Canvas& canvas);
    static void flight_deck(Main& g, Canvas& canvas);
    static void ship_display(Main& g, Canvas& canvas);
    static void ship_plates(Main& g, Canvas& canvas);
    static void launch_band(Main& g, Canvas& canvas);
    static void play_card(Main& g, Canvas& canvas);
    static void right_column(Main& g, Canvas& canvas);
    static void footer(Main& g, Canvas& canvas);
    static void profile_notice(Main& g, Canvas& canvas);
    static bool row_complete(const Main& g, int mission);
};
