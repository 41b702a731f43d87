/*
 * Builds the inventory page's list by walking the catalogue tables and keeping the entries the
 * player has. Profile and hangar entries pass on being free or owned, classes on being unlocked,
 * and supplies on being selected, stocked or an owned pet. The full list is built first and then
 * narrowed by the category derived from each entry. Counting uses the same list and the same
 * category, so a filter's number matches what it shows.
 */
#include "presentation/inventory_list.hpp"

#include <algorithm>

#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace {
// A template because the profile's tables may differ in type; each one only has to yield
// CatalogEntry items.
template <class Table>
void add_profile_items(const Cosmetics& profile, const Table& table, std::vector<CatalogueEntry>& items) {
    for (const CatalogEntry& item : table) {
        // A locked class costs nothing and is still not the player's.
        const bool kept =
            item.kind == "class" ? profile.class_unlocked(item.id) : item.price == 0 || profile.owns(item.id);
        if (kept) items.emplace_back(item);
    }
}

template <class Table>
void add_hangar_items(const Hangar& hangar, const Table& table, std::vector<CatalogueEntry>& items) {
    for (const HangarEntry& item : table)
        if (item.price == 0 || hangar.owns(item.id)) items.emplace_back(item);
}

// One match is enough, and an id missing from a map counts as no match. Pets count once owned,
// even when another is selected, while stock and boosters must be above zero.
bool in_use(const Supplies& supplies, const SupplyEntry& item) {
    const auto selected = supplies.selected.find(item.category);
    if (selected != supplies.selected.end() && selected->second == item.id) return true;
    if (item.category == "pet" &&
        std::find(supplies.owned.begin(), supplies.owned.end(), item.id) != supplies.owned.end())
        return true;
    const auto stock = supplies.stock.find(item.id);
    if (stock != supplies.stock.end() && stock->second > 0) return true;
    const auto booster = supplies.boosters.find(item.id);
    return booster != supplies.boosters.end() && booster->second > 0;
}
}  // namespace

std::vector<CatalogueEntry> InventoryList::inventory_items(const CatalogueDetails::Choices& held,
                                                           std::string_view filter) {
    std::vector<CatalogueEntry> items;
    add_profile_items(held.profile, Cosmetics::GEAR, items);
    add_profile_items(held.profile, Cosmetics::CLASSES, items);
    add_profile_items(held.profile, Cosmetics::CATALOG, items);
    add_profile_items(held.profile, Cosmetics::SHOTS, items);
    add_hangar_items(held.hangar, Hangar::SHIPS, items);
    add_hangar_items(held.hangar, Hangar::EQUIPMENT, items);
    for (const SupplyEntry& item : Supplies::CATALOG)
        if (in_use(held.supplies, item)) items.emplace_back(item);
    // "all" is no item's category, so without this return the erase below would empty the list.
    if (filter == "all") return items;
    std::erase_if(items, [&](const CatalogueEntry& item) { return inventory_category(item) != filter; });
    return items;
}

// A hangar item without a slot is a ship. Supplies answer with their own category, and three
// profile kinds share "style"; other kinds serve as their own category, so those names must equal
// the filter keys.
std::string_view InventoryList::inventory_category(const CatalogueEntry& entry) {
    if (const HangarEntry* item = entry.hangar_item()) return item->slot.empty() ? "ships" : "equipment";
    if (const SupplyEntry* item = entry.supply_item()) return item->category;
    const std::string_view kind = entry.kind();
    if (kind == "palette" || kind == "halo" || kind == "trail") return "style";
    return kind;
}

int InventoryList::count(const CatalogueDetails::Choices& held, std::string_view filter) {
    // Taken unfiltered, so each call walks every table again.
    const std::vector<CatalogueEntry> items = inventory_items(held);
    if (filter == "all") return static_cast<int>(items.size());
    return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const CatalogueEntry& item) {
        return inventory_category(item) == filter;
    }));
}
