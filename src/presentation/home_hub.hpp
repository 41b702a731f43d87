#pragma once
// The home hub's own drawing and its mission feed: the whole hub in painting order, the Play
// header, the difficulty and claim buttons, the save status line and the feed of the three
// missions closest to a claim. It keeps nothing: every frame it reads the game object and its
// components again, so a claim, a purchase or a model choice shows on the next frame.

#include <array>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/screen_control.hpp"
#include "presentation/ui_theme.hpp"

class DrawKit;
class Main;

class HomeHub {
public:
    // The hub's controls in painting order (home_hub.cpp). None overlaps another and all lie
    // inside the canvas, so the order decides nothing for clicks.
    enum class Id {
        // The top bar.
        hangar,
        star_map,
        duel,
        crew,
        missions,
        shop,
        inventory,
        profile,
        // The mission feed's three claim buttons and CLAIM ALL.
        claim_0,
        claim_1,
        claim_2,
        claim_all,
        chart,  // the small star chart; opens the star map
        // The launch band.
        play_header,
        difficulty,
        normal,
        nightmare,
        play_card,
        six_sectors,
        coop,
        gates,
        new_endless,
        // The right column.
        pilot,
        class_choice,
        model_0,
        model_1,
        model_2,
        model_3,
        model_4,
        model_5,
        name,
        // The footer.
        update,
        options,  // where the settings button stands; the settings cog reacts to it
        count
    };
    using Control = ScreenControl<Id, Main>;
    using Controls = std::array<Control, static_cast<std::size_t>(Id::count)>;
    static const Controls CONTROLS;
    static const Control& control(Id id) { return Control::of(CONTROLS, id); }
    static const Rect2& rect(Id id) { return control(id).rect; }

    static constexpr int FEED_ROWS = 3;
    static constexpr int MODEL_COUNT = 6;
    static constexpr Color CLAIM_GREEN = opaque_rgb(0x8cffa9);
    static constexpr double CLAIM_PERIOD = 2.4;  // seconds of one breath of a ready claim button

    // The whole hub, in painting order.
    static void home(Main& g, Canvas& canvas);

    static void play_header(Main& g, Canvas& canvas);
    static void difficulty_button(Main& g, Canvas& canvas, const Rect2& rect, std::string_view label,
                                  bool selected, Color color);
    // 0 at time 0, 1 at half a period, back to 0 after a whole one.
    static double claim_pulse(double time);
    // Breathes with `clock_time` while ready.
    static void claim_button(Canvas& canvas, const DrawKit& kit, double clock_time, const Rect2& rect,
                             std::string_view label, bool ready);
    // The autosave line, orange after a failed save.
    static void save_status(Main& g, Canvas& canvas, Vec2 point, double width);

    // Tile `slot` (0..5) of the model picker: three columns, two rows.
    static constexpr Rect2 model_rect(int slot) {
        return {946.0 + (slot % 3) * 104.0, 304.0 + (slot / 3) * 66.0, 98, 58};
    }

    // == The mission feed ==
    // The claim button of feed row 0..2; it is there while that row's mission is complete.
    static constexpr Rect2 feed_claim_rect(int row) { return {204, 188.0 + 62 * row, 56, 25}; }
    // Catalogue indices of the 24 missions, closest to a claim first (ties keep catalogue order).
    static std::vector<int> feed_missions(const Main& g);
    static bool row_complete(const Main& g, int mission);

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
    static void models(Main& g, Canvas& canvas);
    static void footer(Main& g, Canvas& canvas);
    static void profile_notice(Main& g, Canvas& canvas);
};
