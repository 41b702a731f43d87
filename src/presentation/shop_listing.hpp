#pragma once
// What the shop lists: its five pages, the style and gear filters, the items of the current
// page and sheet, and each card's flags and texts. Reads the stores; changes nothing.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "presentation/inventory_list.hpp"
#include "presentation/shop_state.hpp"
#include "progression/catalogue_details.hpp"
#include "progression/catalogue_entry.hpp"

class Supplies;

struct ShopPage {
    std::string_view key;
    std::string_view tab;
    std::string_view subtitle;
};

// One page's filter buttons and the screen state member that holds its choice.
struct ShopFilterSet {
    std::string_view page;
    std::span<const ShopFilter> filters;
    std::string ShopState::*current;
    Rect2 (*rect)(int index);
};

struct CardState {
    bool active = false;
    bool owned = false;
    bool locked = false;
};

class ShopListing {
public:
    static constexpr int PAGE_SIZE = 6;  // cards on one sheet
    static constexpr std::array<ShopPage, 5> PAGES{{
        {"style", "STYLE", "STYLE / COSMETIC ONLY"},
        {"bullets", "BULLETS", "BULLET COLOR / COSMETIC ONLY"},
        {"gear", "GEAR", "LOADOUT / WEAPONS + ABILITIES"},
        {"classes", "CLASSES", "ACHIEVEMENT CLASSES / PERKS + DOWNSIDES"},
        {"inventory", "INVENTORY", "OWNED ITEMS + FREE STARTER GEAR"},
    }};
    static constexpr std::array<ShopFilter, 4> SHOP_STYLE_FILTERS{{
        {"all", "ALL STYLES"},
        {"palette", "PALETTES"},
        {"halo", "AURAS"},
        {"trail", "TRAILS"},
    }};
    static constexpr std::array<ShopFilter, 3> SHOP_GEAR_FILTERS{{
        {"all", "ALL GEAR"},
        {"weapon", "WEAPONS"},
        {"ability", "ABILITIES"},
    }};
    static constexpr Color ACTIVE_COLOR = opaque_rgb(0x8cffa9);
    static constexpr Color OWNED_COLOR = opaque_rgb(0xffd085);
    static constexpr Color NOT_OWNED_COLOR = opaque_rgb(0x8499a7);

    static const ShopPage* page(std::string_view key);
    // The page's whole list, filtered by its filter.
    static std::vector<CatalogueEntry> shop_all_items(const ShopState& shop,
                                                      const CatalogueDetails::Choices& held);
    // The cards of the current sheet.
    static std::vector<CatalogueEntry> shop_catalog(const ShopState& shop,
                                                    const CatalogueDetails::Choices& held);
    // At least 1, also for an empty list.
    static int sheet_count(const ShopState& shop, const CatalogueDetails::Choices& held);
    // The items of one filter of a page, counted over the page's whole catalogue.
    static int filter_count(const CatalogueDetails::Choices& held, const ShopFilterSet& set,
                            std::string_view key);

    static CardState card_state(const CatalogueDetails::Choices& held, const CatalogueEntry& entry);
    static Color status_color(const CardState& state);
    static std::string shop_action_label(const CatalogueEntry& entry, bool active, bool owned, bool locked);
    static std::string shop_status_label(const Supplies& supplies, const CatalogueEntry& entry, bool active,
                                         bool owned);
};
