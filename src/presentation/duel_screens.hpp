#pragma once
// The duel node's screens: the menus drawn over the star map's backdrop (duel_lobby_view.cpp),
// the arena view of the match screens (duel_arena_view.cpp), and the one control table whose
// rows the drawing, the clicks, the keys and the pad focus all walk. The game object's screen table holds
// `DuelView` for its state "duel", so the duel is reached like every other screen.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/canvas.hpp"
#include "presentation/screen_control.hpp"
#include "presentation/screen_view.hpp"

class Cosmetics;
class Duel;
class GalaxyGates;
class PilotCareer;
class Preferences;
class SpaceBackdrop;
class StarMap;
struct Run;

class DuelScreens {
public:
    enum class Id {
        resume,
        leave,
        mode_duel,
        mode_normal,
        mode_nightmare,
        same_pc,
        host_friend,
        join_friend,
        menu_back,
        mode_detail,
        map_0,
        map_1,
        map_2,
        map_3,
        start_hosting,
        host_via_relay,
        create_room,
        direct_options,
        join,
        paste_invite,
        join_back,
        join_field,
        port_field,
        copy_invite,
        public_address,
        invite_address_field,
        ready,
        ability_0,
        ability_1,
        ability_2,
        rematch,
        retry,
        duel_menu,
        guide_back,
        join_help,
        cycle_mode,
        step_cyan_ability,
        step_orange_ability,
    };
    using Control = ScreenControl<Id, DuelScreens>;
    static const std::array<Control, 38> CONTROLS;

    // What the screens work with. The duel node is null outside duels and co-op, the options
    // node until it is made.
    struct Links {
        Duel* const& duel;
        const Vec2& pointer;
        Preferences* const& options;
        const Cosmetics& profile;
        SpaceBackdrop& backdrop;
        const StarMap& star_map;
        const Run& run;
        const PilotCareer& career;
        const GalaxyGates& gates;
        std::function<void()> begin_duel;
    };
    explicit DuelScreens(Links links) : links(std::move(links)) {}
    // For the functions of the control table.
    const Links& linked() const { return links; }
    static constexpr Rect2 map_card(int index) {
        return {100.0 + 550.0 * (index % 2), 220.0 + 180.0 * (index / 2), 530, 160};
    }

    // The whole canvas for the node's current screen.
    void draw(const Duel& duel, Canvas& canvas) const;
    void draw_lobby(const Duel& duel, Canvas& canvas) const;
    void draw_arena(const Duel& duel, Canvas& canvas) const;

    // The node's text drawing (no number formatting).
    static void text(Canvas& canvas, const Duel& duel, std::string_view line, Vec2 at, int size = 18,
                     Color color = WHITE_TEXT);
    static void center(Canvas& canvas, const Duel& duel, std::string_view line, double y, int size = 24,
                       Color color = WHITE_TEXT);
    void button(Canvas& canvas, const Rect2& rect, std::string_view label, Color color) const;
    void draw_control(Canvas& canvas, Id id, std::string_view label = {}) const;
    // The name a slot's plates show: the local pilot's for slot 0, else the slot's colour.
    std::string pilot_name(int slot) const;
    static constexpr Color WHITE_TEXT = opaque_rgb(0xe7f4f5);

private:
    Links links;
};

class DuelView : public ScreenView {
public:
    explicit DuelView(DuelScreens::Links links) : screens(std::move(links)) {}
    void open() override;
    void draw(Canvas& canvas) override;
    void key(KeyPress& press) override;
    void pointer(const InputEvent& event) override;
    std::vector<Rect2> focus_targets() const override;
    void activate(int index) override;
    bool back() override;

private:
    Duel* duel() const { return screens.linked().duel; }

    DuelScreens screens;
};
