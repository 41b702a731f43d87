#pragma once
// A player at the shop and inventory screen: clicks a page's tab, an inventory filter or a
// card's action button, confirms a card with the pad, and reads a card's texts as they are
// drawn. Every action goes through the screen's own input, as a player's does.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/player_input.hpp"
#include "progression/catalogue_details.hpp"

struct ShopState;

class ShopPlayer {
public:
    // The game's input, the screen's state and the records its cards are drawn from, and where
    // the screen puts a card's action button.
    struct Links {
        PlayerInput::Links input;
        const ShopState& shop;
        CatalogueDetails::Choices held;
        std::function<Rect2(int index)> action_rect;
    };

    static void click_tab(const Links& game, std::string_view page);
    static void click_inventory_filter(const Links& game, std::string_view key);
    // The card's index on the sheet, after clicking ">" until its sheet shows; -1 when no
    // sheet of the page holds it.
    static int turn_to(const Links& game, std::string_view id);
    // Turns to the card, then clicks its action button or confirms it with the pad; false
    // when the page has no such card.
    static bool click_action(const Links& game, std::string_view id);
    static bool pad_action(const Links& game, std::string_view id);
    // The card's action button and status badge texts; "" when it is not on the current sheet.
    static std::string action_label(const Links& game, std::string_view id);
    static std::string status_label(const Links& game, std::string_view id);
    // The ids of the page's whole list, in order.
    static std::vector<std::string> listed(const Links& game);
};
