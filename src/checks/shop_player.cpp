#include "checks/shop_player.hpp"

#include <algorithm>

#include "checks/player_input.hpp"
#include "checks/self_check_registry.hpp"
#include "core/main.hpp"
#include "presentation/shop_screen.hpp"

namespace {
int card_on_sheet(const Main& g, std::string_view id) {
    const std::vector<CatalogueEntry> cards = ShopListing::shop_catalog(g.shop, ShopScreen::held(g));
    const auto found =
        std::find_if(cards.begin(), cards.end(), [&](const CatalogueEntry& card) { return card.id() == id; });
    return found == cards.end() ? -1 : static_cast<int>(found - cards.begin());
}

template <class Label>
std::string card_text(const Main& g, std::string_view id, Label label) {
    const int index = card_on_sheet(g, id);
    if (index < 0) return "";
    const CatalogueEntry card =
        ShopListing::shop_catalog(g.shop, ShopScreen::held(g))[static_cast<std::size_t>(index)];
    return label(card, ShopListing::card_state(ShopScreen::held(g), card));
}
}  // namespace

void ShopPlayer::click_tab(Main& g, std::string_view page) {
    const auto& pages = ShopListing::PAGES;
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].key == page)
            PlayerInput::click(player_input_links(g), ShopScreen::shop_tab_rect(static_cast<int>(i)).center());
}

void ShopPlayer::click_inventory_filter(Main& g, std::string_view key) {
    const auto& filters = InventoryList::INVENTORY_FILTERS;
    for (std::size_t i = 0; i < filters.size(); ++i)
        if (filters[i].key == key)
            PlayerInput::click(player_input_links(g), ShopScreen::inventory_filter_rect(static_cast<int>(i)).center());
}

int ShopPlayer::turn_to(Main& g, std::string_view id) {
    for (int turns = ShopListing::sheet_count(g.shop, ShopScreen::held(g)); turns > 0; --turns) {
        const int index = card_on_sheet(g, id);
        if (index >= 0) return index;
        PlayerInput::click(player_input_links(g), ShopScreen::shop_pager_rect(1).center());
    }
    return card_on_sheet(g, id);
}

bool ShopPlayer::click_action(Main& g, std::string_view id) {
    const int index = turn_to(g, id);
    if (index < 0) return false;
    PlayerInput::click(player_input_links(g), ShopScreen::shop_action_rect(g, index).center());
    return true;
}

bool ShopPlayer::pad_action(Main& g, std::string_view id) {
    const int index = turn_to(g, id);
    return index >= 0 && PlayerInput::confirm_on(player_input_links(g), ShopScreen::shop_action_rect(g, index));
}

std::string ShopPlayer::action_label(const Main& g, std::string_view id) {
    return card_text(g, id, [](const CatalogueEntry& card, const CardState& state) {
        return ShopListing::shop_action_label(card, state.active, state.owned, state.locked);
    });
}

std::string ShopPlayer::status_label(const Main& g, std::string_view id) {
    return card_text(g, id, [&](const CatalogueEntry& card, const CardState& state) {
        return ShopListing::shop_status_label(*g.supplies, card, state.active, state.owned);
    });
}

std::vector<std::string> ShopPlayer::listed(const Main& g) {
    std::vector<std::string> ids;
    for (const CatalogueEntry& item : ShopListing::shop_all_items(g.shop, ShopScreen::held(g)))
        ids.emplace_back(item.id());
    return ids;
}
