#pragma once
// A player at the shop and inventory screen: clicks a page's tab, an inventory filter or a
// card's action button, confirms a card with the pad, and reads a card's texts as they are
// drawn. Every action goes through the screen's own input, as a player's does.

#include <string>
#include <string_view>
#include <vector>

class Main;

class ShopPlayer {
public:
    static void click_tab(Main& g, std::string_view page);
    static void click_inventory_filter(Main& g, std::string_view key);
    // The card's index on the sheet, after clicking ">" until its sheet shows; -1 when no
    // sheet of the page holds it.
    static int turn_to(Main& g, std::string_view id);
    // Turns to the card, then clicks its action button or confirms it with the pad; false
    // when the page has no such card.
    static bool click_action(Main& g, std::string_view id);
    static bool pad_action(Main& g, std::string_view id);
    // The card's action button and status badge texts; "" when it is not on the current sheet.
    static std::string action_label(const Main& g, std::string_view id);
    static std::string status_label(const Main& g, std::string_view id);
    // The ids of the page's whole list, in order.
    static std::vector<std::string> listed(const Main& g);
};
