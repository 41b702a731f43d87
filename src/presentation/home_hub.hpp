#pragma once
// The home hub's own drawing and its mission feed: the whole hub in painting order, the Play
// header, the difficulty and claim buttons, the save status line and the feed of the three
// missions closest to a claim. It keeps nothing: every frame it reads the game's stores and
// nodes again, so a claim, a purchase or a model choice shows on the next frame.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "presentation/screen_control.hpp"
#include "presentation/ui_theme.hpp"

enum class RunMode : int;
class Autosave;
class Cosmetics;
class CrewScreen;
class DrawKit;
class GateScreen;
class Hangar;
class HangarScreen;
class Leaderboard;
class Music;
class PilotCareer;
class Preferences;
class PublicCrews;
class RunSave;
class ShipDrawing;
class ShopScreen;
class SpaceBackdrop;
class StarChart;
class StarMap;
class UpdateChecker;
class Value;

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
    using Control = ScreenControl<Id, HomeHub>;
    using Controls = std::array<Control, static_cast<std::size_t>(Id::count)>;
    static const Controls CONTROLS;
    static const Control& control(Id id) { return Control::of(CONTROLS, id); }
    static const Rect2& rect(Id id) { return control(id).rect; }

    // The screens the hub opens and draws small.
    struct Screens {
        StarChart& chart;
        HangarScreen& hangar;
        ShopScreen& shop;
        CrewScreen& crews;
        GateScreen& gates;
    };
    // What the hub works with; the nodes come later than the hub (null until then), and the
    // store in use changes with co-op.
    struct Links {
        const DrawKit& kit;
        Cosmetics& profile;
        Hangar& hangar;
        const PilotCareer& career;
        SpaceBackdrop& backdrop;
        const StarMap& star_map;
        const ShipDrawing& figures;
        const Autosave& autosave;
        RunSave* const& store;
        const Value& checkpoint;  // the held run, empty when none
        const std::string& difficulty;
        const Vec2& pointer;
        const Vec2& facing;
        const double& clock;
        Preferences* const& options;
        Leaderboard* const& board;
        PublicCrews* const& crews;
        Music* const& music;
        UpdateChecker* const& updater;
        Screens screens;
        std::function<void()> play_selected;
        std::function<void(RunMode)> start_run;
        std::function<void(const std::string&)> select_difficulty;
        std::function<void()> begin_duel;
        std::function<void()> begin_coop;
        std::function<void(int)> reset_focus;
        // The held run's card: whether Play resumes it, and its title and detail.
        std::function<bool()> resume_selected;
        std::function<std::string()> run_title;
        std::function<std::string()> run_detail;
    };
    explicit HomeHub(Links links) : links(std::move(links)) {}
    // For the functions of the control table.
    const Links& linked() const { return links; }

    static constexpr int FEED_ROWS = 3;
    static constexpr int MODEL_COUNT = 6;
    static constexpr Color CLAIM_GREEN = opaque_rgb(0x8cffa9);
    static constexpr double CLAIM_PERIOD = 2.4;  // seconds of one breath of a ready claim button

    // The whole hub, in painting order.
    void draw(Canvas& canvas) const;

    void play_header(Canvas& canvas) const;
    void difficulty_button(Canvas& canvas, const Rect2& rect, std::string_view label, bool selected,
                           Color color) const;
    // 0 at time 0, 1 at half a period, back to 0 after a whole one.
    static double claim_pulse(double time);
    // Breathes with `clock_time` while ready.
    static void claim_button(Canvas& canvas, const DrawKit& kit, double clock_time, const Rect2& rect,
                             std::string_view label, bool ready);
    // The autosave line, orange after a failed save.
    static void save_status(Canvas& canvas, const DrawKit& kit, const Autosave& autosave, Vec2 point,
                            double width);

    // The controls in pad focus order: 23 fixed positions, then the feed's claim buttons,
    // settings, the Play header, the star chart, new Endless and update while shown.
    std::vector<Rect2> targets() const;
    // Selects that body model through the profile; a locked model is refused with a notice.
    void select_model(int index);
    bool update_available() const;

    // Tile `slot` (0..5) of the model picker: three columns, two rows.
    static constexpr Rect2 model_rect(int slot) {
        return {946.0 + (slot % 3) * 104.0, 304.0 + (slot / 3) * 66.0, 98, 58};
    }

    // == The mission feed ==
    // The claim button of feed row 0..2; it is there while that row's mission is complete.
    static constexpr Rect2 feed_claim_rect(int row) { return {204, 188.0 + 62 * row, 56, 25}; }
    // Catalogue indices of the 24 missions, closest to a claim first (ties keep catalogue order).
    std::vector<int> feed_missions() const;
    bool row_complete(int mission) const;

private:
    void top_bar(Canvas& canvas) const;
    void status_strip(Canvas& canvas) const;
    void mission_feed(Canvas& canvas) const;
    void feed_row(Canvas& canvas, int row, int mission) const;
    void star_chart(Canvas& canvas) const;
    void flight_deck(Canvas& canvas) const;
    void ship_display(Canvas& canvas) const;
    void ship_plates(Canvas& canvas) const;
    void launch_band(Canvas& canvas) const;
    void play_card(Canvas& canvas) const;
    void right_column(Canvas& canvas) const;
    void models(Canvas& canvas) const;
    void footer(Canvas& canvas) const;
    void profile_notice(Canvas& canvas) const;

    Links links;
};
