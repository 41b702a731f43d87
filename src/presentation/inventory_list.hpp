#pragma once
// The inventory page's list: everything the player owns or may use for free, from the
// profile, the hangar and the supplies, and the category each item is filtered by.

#include <array>
#include <string_view>
#include <vector>

#include "progression/catalogue_details.hpp"
#include "progression/catalogue_entry.hpp"

struct ShopFilter {
    std::string_view key;
    std::string_view label;
};

class InventoryList {
public:
    static constexpr std::array<ShopFilter, 12> INVENTORY_FILTERS{{
        {"all", "ALL"},
        {"ships", "SHIPS"},
        {"equipment", "EQUIPMENT"},
        {"weapon", "WEAPONS"},
        {"ability", "ABILITIES"},
        {"ammo", "AMMO"},
        {"rocket", "ROCKETS"},
        {"booster", "BOOSTERS"},
        {"pet", "PETS"},
        {"class", "CLASSES"},
        {"style", "STYLE"},
        {"bullet", "BULLET COLORS"},
    }};

    // Profile gear, classes, styles and bullet colours, then hangar ships and equipment, then
    // supplies; only the items of `filter` unless it is "all".
    static std::vector<CatalogueEntry> inventory_items(const CatalogueDetails::Choices& held,
                                                       std::string_view filter = "all");
    static std::string_view inventory_category(const CatalogueEntry& entry);
    // The unfiltered list's items of that filter ("all": every item).
    static int count(const CatalogueDetails::Choices& held, std::string_view filter);
};
