#pragma once
// The hangar screen: the frame with its page tabs and the six pages (ships, equipment,
// missions, supplies, pets, wing pilots). Its controls are declared once in `CONTROLS`, in
// focus order; clicks and pad focus both walk `targets`, so each control does the same
// thing whichever way it is used. The page and sheet live in the hangar; this keeps nothing.

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/screen.hpp"
#include "platform/canvas.hpp"
#include "platform/geometry.hpp"
#include "platform/input_event.hpp"
#include "presentation/hangar_equipment_page.hpp"
#include "presentation/screen_control.hpp"

class Cosmetics;
class Crew;
class DrawKit;
class Hangar;
class PilotCareer;
class Supplies;
struct HangarEntry;
struct SupplyEntry;

class HangarScreen {
public:
    static constexpr int SHIPS = 0, EQUIPMENT = 1, MISSIONS = 2, SUPPLIES = 3, PETS = 4, WING = 5;
    static constexpr int CARDS_PER_SHEET = 8;
    static constexpr std::array<int, 5> TAB_PAGES = {SHIPS, EQUIPMENT, SUPPLIES, PETS, WING};
    static constexpr std::array<std::string_view, 5> TAB_LABELS = {"SHIPS", "EQUIPMENT", "SUPPLIES", "PETS",
                                                                   "WING PILOTS"};
    static constexpr Rect2 FRAME{48, 32, 1192, 668};
    static constexpr Rect2 CLAIM_ALL{770, 107, 270, 38};
    static constexpr Rect2 BACK{65, 638, 240, 46};
    static constexpr Rect2 PREVIOUS{330, 638, 160, 46};
    static constexpr Rect2 NEXT{505, 638, 160, 46};
    static constexpr Vec2 STATUS_AT{690, 668};  // the status line's left end; it fits up to the frame
    static constexpr double STATUS_WIDTH = 535;
    static constexpr std::string_view TITLE = "HANGAR";
    static constexpr std::string_view MISSIONS_TITLE = "MISSIONS / CONTRACT TERMINAL";

    // In focus order: the wing tab's own targets first, BACK and the sheet turns last.
    enum class Id {
        wing_0,
        wing_1,
        wing_2,
        wing_3,
        wing_name,
        wing_policy,
        card_0,
        card_1,
        card_2,
        card_3,
        card_4,
        card_5,
        card_6,
        card_7,
        tab_0,
        tab_1,
        tab_2,
        tab_3,
        tab_4,
        claim_all,
        mission_filter_0,
        mission_filter_1,
        mission_filter_2,
        mission_filter_3,
        mission_filter_4,
        mission_filter_5,
        supply_filter_0,
        supply_filter_1,
        supply_filter_2,
        supply_filter_3,
        pack_0,
        pack_1,
        pack_2,
        pack_3,
        pack_4,
        pack_5,
        pack_6,
        pack_7,
        back,
        previous,
        next
    };
    using Control = ScreenControl<Id, HangarScreen>;
    static const std::array<Control, 41> CONTROLS;

    // What the screen works with. The fleet name dialog is the game's, made on first use.
    struct Links {
        const DrawKit& kit;
        Hangar& hangar;
        Supplies& supplies;
        Crew& crew;
        const Cosmetics& profile;
        const PilotCareer& career;
        Screen& screen;
        const double& clock;
        // The equipment page's drawing pieces; their choices are also the ship cards'.
        HangarEquipmentPage::Pieces equipment;
        std::function<void(int)> reset_focus;
        std::function<void()> edit_fleet_name;
    };
    explicit HangarScreen(Links links) : links(std::move(links)) {}
    // For the functions of the control table.
    const Links& linked() const { return links; }

    // == Layout and catalogue ==
    static Rect2 tab_rect(int index);
    static Rect2 card(int page, int index);
    static Rect2 action_rect(int page, int index);
    static Rect2 supply_filter_rect(int index);
    static Rect2 pack_rect(int page, int index);
    // The pages the tab strip shows: none on the mission page.
    std::vector<int> tab_pages() const;
    // Entries of the whole page (all sheets), and how many sheets of 8 they fill (at least 1).
    int catalog_size() const;
    int page_count() const;
    // The cards of the current sheet.
    int sheet_size() const;
    const HangarEntry* ship_on_card(int index) const;
    const HangarEntry* equipment_on_card(int index) const;
    const SupplyEntry* supply_on_card(int index) const;

    // == Focus and activation ==
    std::vector<Rect2> targets() const;
    // Fires the target at `index` (outside the list: nothing). The focus index the screen
    // moves to, when it moves it.
    std::optional<int> activate(int index);
    // The first target under the pointer fires, and the focus moves as `activate` says, as it
    // does for a pad press.
    void click(Vec2 p);
    // A tab bumper: the next or previous page (on the mission page, filter), wrapping. The
    // focus index of the new page's tab or filter.
    std::optional<int> bump(int direction);
    // The equipment card whose details show, given the focused target; -1 on an empty sheet.
    int equipment_inspection_index(int focused) const;
    // Pointer and touch input on the equipment page hand inspection to the pointer; keys and
    // pads take it back.
    void track_inspection(const InputEvent& event);
    // The wing tab's actions: 0 to 3 the cards' pilots, `Crew::NAME_TARGET` the fleet name
    // dialog, `Crew::POLICY_TARGET` the deployment policy.
    void act_on_wing(int index);
    // Opens the hangar on its first page, or on the missions.
    void open();
    void open_missions();

    // == Drawing ==
    void draw(Canvas& canvas, int focused) const;

private:
    void frame(Canvas& canvas) const;
    void tabs(Canvas& canvas) const;
    void claim_all_button(Canvas& canvas) const;
    void ship_cards(Canvas& canvas) const;
    void ship_card(Canvas& canvas, int index, const HangarEntry& ship) const;
    void footer(Canvas& canvas) const;
    void status_line(Canvas& canvas) const;
    std::optional<int> focus_after(Id fired, int index) const;

    Links links;
};
