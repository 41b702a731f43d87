/*
 * Works out which items the shop lists and what their cards say. The page key and filter choose a
 * full list, from which shop_catalog cuts one sheet; the counting functions go through the same
 * sources. card_state reduces an item to active, owned and locked, and the label and colour
 * functions take those flags as given, so callers compute the state first. Lists are rebuilt on
 * each call, with nothing cached here.
 */
#include "presentation/shop_listing.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/text_case.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace {
// A template because the catalogue tables may differ in type. Items keep the table's order, and
// the kind "all" lets each one through.
template <class Table>
std::vector<CatalogueEntry> of_kind(const Table& table, std::string_view kind) {
    std::vector<CatalogueEntry> items;
    for (const CatalogEntry& item : table)
        if (kind == "all" || item.kind == kind) items.emplace_back(item);
    return items;
}

// Bullets and classes have no filter, so filtered makes no difference to them. A page key that
// matches none of the four names gives the inventory.
std::vector<CatalogueEntry> page_items(const ShopState& shop, const CatalogueDetails::Choices& held,
                                       std::string_view page, bool filtered) {
    if (page == "style") return of_kind(Cosmetics::CATALOG, filtered ? shop.shop_style_filter : "all");
    if (page == "bullets") return of_kind(Cosmetics::SHOTS, "all");
    if (page == "gear") return of_kind(Cosmetics::GEAR, filtered ? shop.shop_gear_filter : "all");
    if (page == "classes") return of_kind(Cosmetics::CLASSES, "all");
    return InventoryList::inventory_items(held, filtered ? shop.inventory_filter : "all");
}

// supply_item() is null for entries that are not supplies, so the first test must guard the
// second.
bool booster(const CatalogueEntry& entry) {
    return entry.supply_item() && entry.supply_item()->category == "booster";
}

// A booster without an entry counts as zero seconds, the same as one that has run out.
double booster_seconds(const Supplies& supplies, std::string_view id) {
    const auto left = supplies.boosters.find(id);
    return left != supplies.boosters.end() ? left->second : 0.0;
}

// Either route is enough: being the choice of its category, or having booster time left.
bool supply_active(const Supplies& supplies, const SupplyEntry& item) {
    const auto selected = supplies.selected.find(item.category);
    return (selected != supplies.selected.end() && selected->second == item.id) ||
           booster_seconds(supplies, item.id) > 0;
}

// An empty slot marks a hull, which is compared with the chosen ship; other items are compared
// with the piece in their slot.
bool hangar_active(const Hangar& hangar, const HangarEntry& item) {
    if (item.slot.empty()) return hangar.ship == item.id;
    return hangar.equipped_piece(item.slot) == item.id;
}

bool profile_equipped(const Cosmetics& profile, const CatalogEntry& item) {
    const auto equipped = profile.equipped.find(item.kind);
    return equipped != profile.equipped.end() && equipped->second == item.id;
}

// snprintf cuts the text at 127 characters plus the terminator. The arguments pass through C
// varargs, so they must match the pattern's types; a std::string cannot be passed.
template <class... Args>
std::string format(const char* pattern, Args... args) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}
}  // namespace

// Returns null for an unknown key, so callers must test the result.
const ShopPage* ShopListing::page(std::string_view key) {
    for (const ShopPage& entry : PAGES)
        if (entry.key == key) return &entry;
    return nullptr;
}

std::vector<CatalogueEntry> ShopListing::shop_all_items(const ShopState& shop,
                                                        const CatalogueDetails::Choices& held) {
    return page_items(shop, held, shop.shop_page, true);
}

std::vector<CatalogueEntry> ShopListing::shop_catalog(const ShopState& shop,
                                                      const CatalogueDetails::Choices& held) {
    const std::vector<CatalogueEntry> all = shop_all_items(shop, held);
    // The clamp comes before the multiplication because a negative sheet would turn into a huge
    // unsigned number.
    const std::size_t first = static_cast<std::size_t>(std::max(0, shop.shop_sheet)) * PAGE_SIZE;
    // Without this exit, a sheet past the end would put first beyond last and build a vector from
    // a reversed range.
    if (first >= all.size()) return {};
    const std::size_t last = std::min(all.size(), first + PAGE_SIZE);
    return {all.begin() + static_cast<std::ptrdiff_t>(first),
            all.begin() + static_cast<std::ptrdiff_t>(last)};
}

int ShopListing::sheet_count(const ShopState& shop, const CatalogueDetails::Choices& held) {
    const int items = static_cast<int>(shop_all_items(shop, held).size());
    // Adding PAGE_SIZE - 1 rounds up, so a partly filled sheet counts. An empty list still has one
    // sheet.
    return std::max(1, (items + PAGE_SIZE - 1) / PAGE_SIZE);
}

// Counts what the given key would show, whatever filter is chosen now. Sets other than inventory
// and style are counted as gear.
int ShopListing::filter_count(const CatalogueDetails::Choices& held, const ShopFilterSet& set,
                              std::string_view key) {
    if (set.page == "inventory") return InventoryList::count(held, key);
    if (set.page == "style") return static_cast<int>(of_kind(Cosmetics::CATALOG, key).size());
    return static_cast<int>(of_kind(Cosmetics::GEAR, key).size());
}

// Supplies count as owned without a lookup. A price of zero makes hangar and profile items owned,
// but not classes, which must be unlocked.
CardState ShopListing::card_state(const CatalogueDetails::Choices& held, const CatalogueEntry& entry) {
    CardState state;
    if (const SupplyEntry* item = entry.supply_item()) {
        state.active = supply_active(held.supplies, *item);
        state.owned = true;
    } else if (const HangarEntry* item = entry.hangar_item()) {
        state.active = hangar_active(held.hangar, *item);
        state.owned = held.hangar.owns(item->id) || item->price == 0;
    } else {
        // The pointer is followed without a test, so an entry must be a supply, a hangar item or a
        // profile item.
        const CatalogEntry& profile_item = *entry.profile_item();
        const bool pilot_class = profile_item.kind == "class";
        state.active = pilot_class ? held.profile.selected_class() == profile_item.id
                                   : profile_equipped(held.profile, profile_item);
        state.owned = pilot_class ? held.profile.class_unlocked(profile_item.id)
                                  : held.profile.owns(profile_item.id) || profile_item.price == 0;
    }
    const bool locked_class = !state.owned && entry.kind() == "class";
    // The level test ignores ownership, so an owned item can still be locked.
    state.locked = locked_class || held.profile.highest_level < entry.unlock();
    return state;
}

Color ShopListing::status_color(const CardState& state) {
    if (state.active) return ACTIVE_COLOR;
    return state.owned ? OWNED_COLOR : NOT_OWNED_COLOR;
}

// The order of the tests decides the text. Boosters come first, so an active one still offers more
// time, and locked comes before active and owned. Whole minutes come from integer division: an
// amount of 90 reads as 1.
std::string ShopListing::shop_action_label(const CatalogueEntry& entry, bool active, bool owned,
                                           bool locked) {
    if (booster(entry))
        return format("ADD %d MIN / %d SHARDS", entry.supply_item()->amount / 60, entry.price());
    if (locked)
        return entry.kind() == "class" ? "COMPLETE ACHIEVEMENT"
                                       : format("LOCKED / EQUIPMENT LEVEL %d", entry.unlock());
    if (active) return "CURRENTLY EQUIPPED";
    if (owned) return "EQUIP ITEM";
    return format("BUY + EQUIP / %d SHARDS", entry.price());
}

// Boosters report remaining time instead of ownership, so they are handled before the other flags.
std::string ShopListing::shop_status_label(const Supplies& supplies, const CatalogueEntry& entry, bool active,
                                           bool owned) {
    if (booster(entry))
        return active ? "ACTIVE / " + supplies.booster_time(entry.id()) + " LEFT" : "NO ACTIVE TIME";
    if (active) return "EQUIPPED / ACTIVE";
    if (owned) return "OWNED / UNEQUIPPED";
    if (entry.kind() == "class") return "ACHIEVEMENT LOCKED";
    return "NOT OWNED";
}
