#pragma once
// The shop and inventory screen's controls and operations: the page tabs, the filter rows,
// the pager, the six cards' action buttons and the footer, declared once in `CONTROLS`, which
// drives clicks, keys and the pad focus list; and the operations those controls run (paging,
// filtering, acting on a card). Buying and equipping are the owning store's.

#include <array>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/screen.hpp"
#include "platform/geometry.hpp"
#include "platform/key_codes.hpp"
#include "presentation/screen_control.hpp"
#include "presentation/shop_listing.hpp"
#include "presentation/shop_state.hpp"

class Cosmetics;
class Crew;
class Hangar;
class Preferences;
class Supplies;

class ShopScreen {
public:
    enum class Id {
        tab_0,
        tab_1,
        tab_2,
        tab_3,
        tab_4,
        inventory_filter_0,
        inventory_filter_1,
        inventory_filter_2,
        inventory_filter_3,
        inventory_filter_4,
        inventory_filter_5,
        inventory_filter_6,
        inventory_filter_7,
        inventory_filter_8,
        inventory_filter_9,
        inventory_filter_10,
        inventory_filter_11,
        gear_filter_0,
        gear_filter_1,
        gear_filter_2,
        style_filter_0,
        style_filter_1,
        style_filter_2,
        style_filter_3,
        pager_back,
        pager_forward,
        card_0,
        card_1,
        card_2,
        card_3,
        card_4,
        card_5,
        home,
        previous,
        next,
        reset_look,
        shortcut,
        settings,
        next_page,
        select_left,
        select_right,
        select_up,
        select_down,
        acquire_selected,
    };
    using Control = ScreenControl<Id, ShopScreen>;
    static constexpr int CONTROL_COUNT = static_cast<int>(Id::acquire_selected) + 1;
    using Controls = std::array<Control, CONTROL_COUNT>;
    static const Controls CONTROLS;
    // Clicks test the head of the table (tabs, filters, pager) before the cards and the footer.
    static constexpr int FIRST_CARD = static_cast<int>(Id::card_0);

    static constexpr int PAGE_UP = LOGICAL_NON_CHARACTER | KEY_PAGE_UP;
    static constexpr int PAGE_DOWN = LOGICAL_NON_CHARACTER | KEY_PAGE_DOWN;
    static constexpr int LEFT = LOGICAL_NON_CHARACTER | KEY_LEFT;
    static constexpr int RIGHT = LOGICAL_NON_CHARACTER | KEY_RIGHT;
    static constexpr int UP = LOGICAL_NON_CHARACTER | KEY_UP;
    static constexpr int DOWN = LOGICAL_NON_CHARACTER | KEY_DOWN;
    static constexpr int ROW = 3;  // cards in one row of a sheet

    static constexpr Rect2 HOME_RECT{75, 637, 260, 48};
    static constexpr Rect2 PREVIOUS_RECT{350, 637, 120, 48};
    static constexpr Rect2 NEXT_RECT{490, 637, 120, 48};
    static constexpr Rect2 RESET_RECT{350, 637, 260, 48};
    static constexpr Rect2 SHORTCUT_RECT{650, 637, 260, 48};
    static constexpr Rect2 SETTINGS_RECT{930, 637, 270, 48};
    // A click in the band under PREVIOUS and NEXT turns back left of this x, forward from it.
    static constexpr double FOOTER_SPLIT_X = 480;

    static const std::array<ShopFilterSet, 3> FILTER_SETS;  // inventory, gear, style

    // What the screen works with; the options node comes later than the screen (null until then).
    struct Links {
        ShopState& shop;
        Screen& screen;
        Cosmetics& profile;
        Hangar& hangar;
        Supplies& supplies;
        const Crew& crew;
        Preferences* const& options;
        std::function<void(int)> reset_focus;
    };
    explicit ShopScreen(Links links) : links(std::move(links)) {}
    // For the functions of the control table and the drawing.
    const Links& linked() const { return links; }

    // The player's stores, that the shop lists and marks its cards against.
    CatalogueDetails::Choices held() const;

    // == Rectangles ==
    static constexpr Rect2 shop_tab_rect(int index) { return {75.0 + 150 * index, 116, 140, 36}; }
    static constexpr Rect2 shop_pager_rect(int direction) {
        return direction < 0 ? Rect2{875, 116, 70, 36} : Rect2{1130, 116, 70, 36};
    }
    static constexpr Rect2 shop_style_filter_rect(int index) { return {75.0 + 180 * index, 164, 168, 30}; }
    static constexpr Rect2 shop_gear_filter_rect(int index) { return shop_style_filter_rect(index); }
    // Two rows of six.
    static constexpr Rect2 inventory_filter_rect(int index) {
        return {75.0 + 190 * (index % 6), 164.0 + 34 * (index / 6), 178, 28};
    }
    // Card i of the sheet and its action button; the grid depends on the page.
    Rect2 shop_rect(int index) const;
    Rect2 shop_action_rect(int index) const;

    // == Operations ==
    void open(std::string_view page);
    // An unknown page changes nothing.
    void switch_shop(std::string_view page);
    void shop_shortcut();
    void shop_turn(int direction);
    void inventory_turn(int direction) { shop_turn(direction); }
    void set_shop_style_filter(std::string_view key);
    void set_shop_gear_filter(std::string_view key);
    void set_inventory_filter(std::string_view key);
    // The setter of any of the three filters: only on its page and for one of its keys.
    void set_filter(const ShopFilterSet& set, std::string_view key);
    void shop_acquire(int index);
    // Arrow keys: the selected card moves by `step`, wrapping over the sheet's cards.
    void move_selection(int step);
    // The filter buttons of that set while its page is shown, else none.
    std::vector<Rect2> filter_targets(const ShopFilterSet& set) const;
    std::vector<Rect2> shop_style_filter_targets() const { return filter_targets(FILTER_SETS[2]); }
    std::vector<Rect2> shop_gear_filter_targets() const { return filter_targets(FILTER_SETS[1]); }
    std::vector<Rect2> inventory_filter_targets() const { return filter_targets(FILTER_SETS[0]); }

    // == Input ==
    // The pad focus list in focus order, and what activating position `index` does.
    std::vector<Rect2> targets() const;
    void activate(int index);
    // The focus came to rest on position `index`: a card's action button selects its card.
    void follow_focus(int index);
    void key(int key);
    void click(Vec2 p);

private:
    bool click_card(Vec2 p);
    void click_footer(Vec2 p);

    Links links;
};
