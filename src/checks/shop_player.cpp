/*
 * Looks cards up by id in the shop listing and turns what it finds into clicks, pad confirms or
 * texts. A lookup rebuilds the current sheet from the shop state, so an index holds only until the
 * page, filter or sheet changes. The two action methods page forward to the card first, while the
 * label readers look only at the sheet in view, so a caller turns to the card before reading its
 * texts.
 */
#include "checks/shop_player.hpp"

#include <algorithm>

#include "presentation/shop_listing.hpp"
#include "presentation/shop_screen.hpp"
#include "presentation/shop_state.hpp"

namespace {
int card_on_sheet(const ShopPlayer::Links& game, std::string_view id) {
    const std::vector<CatalogueEntry> cards = ShopListing::shop_catalog(game.shop, game.held);
    const auto found =
        std::find_if(cards.begin(), cards.end(), [&](const CatalogueEntry& card) { return card.id() == id; });
    return found == cards.end() ? -1 : static_cast<int>(found - cards.begin());
}

// Finds the card's index, then fetches the card by that index from a second build of the same
// sheet; nothing changes between the two. label is not called when the card is absent.
template <class Label>
std::string card_text(const ShopPlayer::Links& game, std::string_view id, Label label) {
    const int index = card_on_sheet(game, id);
    if (index < 0) return "";
    const CatalogueEntry card =
        ShopListing::shop_catalog(game.shop, game.held)[static_cast<std::size_t>(index)];
    return label(card, ShopListing::card_state(game.held, card));
}
}  // namespace

void ShopPlayer::click_tab(const Links& game, std::string_view page) {
    const auto& pages = ShopListing::PAGES;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].key == page)
            PlayerInput::click(game.input, ShopScreen::shop_tab_rect(static_cast<int>(i)).center());
}

void ShopPlayer::click_inventory_filter(const Links& game, std::string_view key) {
    const auto& filters = InventoryList::INVENTORY_FILTERS;
    for (std::size_t i = 0; i < filters.size(); ++i)
        if (filters[i].key == key)
            PlayerInput::click(game.input, ShopScreen::inventory_filter_rect(static_cast<int>(i)).center());
}

int ShopPlayer::turn_to(const Links& game, std::string_view id) {
    // One lookup comes before each click and one after the last: 3 sheets allow 3 clicks and 4
    // lookups. The bound ends the search for an id that no sheet holds.
    for (int turns = ShopListing::sheet_count(game.shop, game.held); turns > 0; --turns) {
        const int index = card_on_sheet(game, id);
        if (index >= 0) return index;
        PlayerInput::click(game.input, ShopScreen::shop_pager_rect(1).center());
    }
    return card_on_sheet(game, id);
}

bool ShopPlayer::click_action(const Links& game, std::string_view id) {
    const int index = turn_to(game, id);
    if (index < 0) return false;
    PlayerInput::click(game.input, game.action_rect(index).center());
    return true;
}

bool ShopPlayer::pad_action(const Links& game, std::string_view id) {
    const int index = turn_to(game, id);
    // A failed confirm_on gives false too, not just a missing card.
    return index >= 0 && PlayerInput::confirm_on(game.input, game.action_rect(index));
}

std::string ShopPlayer::action_label(const Links& game, std::string_view id) {
    return card_text(game, id, [](const CatalogueEntry& card, const CardState& state) {
        return ShopListing::shop_action_label(card, state.active, state.owned, state.locked);
    });
}

std::string ShopPlayer::status_label(const Links& game, std::string_view id) {
    return card_text(game, id, [&](const CatalogueEntry& card, const CardState& state) {
        return ShopListing::shop_status_label(game.held.supplies, card, state.active, state.owned);
    });
}

std::vector<std::string> ShopPlayer::listed(const Links& game) {
    std::vector<std::string> ids;
    for (const CatalogueEntry& item : ShopListing::shop_all_items(game.shop, game.held))
        ids.emplace_back(item.id());
    return ids;
}
