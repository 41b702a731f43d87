/*
 * Exercises the shop, inventory and hangar equipment screens on a running Main and records each
 * expectation in a Checklist. The four entries that return a report start from a fresh profile and
 * run small check functions in a fixed order, because several of these rely on the page, filter,
 * sheet or wallet left by the one before. Actions go through the screen's own calls, the pad focus
 * or delivered input events, and results are read back from g.shop, the profile and the other
 * stores. Those entries and bank_shop_pages end by setting the state to the menu, while inventory
 * leaves its page open.
 */
#include "checks/shop_checks.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "checks/checklist.hpp"
#include "checks/progression_checks.hpp"
#include "core/main.hpp"
#include "input/preferences.hpp"
#include "input/screen_focus.hpp"
#include "platform/input_event.hpp"
#include "platform/scene.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/shop_screen.hpp"
#include "progression/catalogue_details.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/supplies.hpp"

namespace {
constexpr double FILTER_ROW_BOTTOM = 194;  // the style and gear filter buttons end here
constexpr double CARDS_END = 618;          // cards end above the footer line
constexpr std::string_view BOOSTER = "dmg_b01";
// 4975 is 3600 + 22 * 60 + 55, so the expected text drops the 55 odd seconds instead of rounding
// up to 23 minutes.
constexpr double BOOSTER_SECONDS = 4975;  // 1h 22m

// What a purchase or an equip can change in the profile. The comparison is exact, so the same
// owned items in another order count as a change. highest_level and the notice are not part of it.
struct Kept {
    std::vector<std::string> owned;
    std::map<std::string, std::string, std::less<>> equipped;
    std::int64_t wallet = 0;
    bool operator==(const Kept&) const = default;
};

// Copies the fields, so the result stays as it was while the profile changes.
Kept kept_of(const Cosmetics& profile) { return {profile.owned, profile.equipped, profile.wallet}; }

void restore(Cosmetics& profile, const Kept& kept) {
    profile.owned = kept.owned;
    profile.equipped = kept.equipped;
    profile.wallet = kept.wallet;
}

ShopScreen& shop_screen(const Main& g) { return g.screens->shop_screen(); }

// Counts the cards on the current sheet, not the whole list: with 13 gear items it gives 6 on the
// first sheet and 1 on the third.
int card_count(const Main& g) {
    return static_cast<int>(ShopListing::shop_catalog(g.shop, shop_screen(g).held()).size());
}

// Turns a button's rectangle into the index that activate and follow_focus take. The rectangle
// must match a current target exactly; -1 means that the page does not offer it now.
int position_of(const Main& g, const Rect2& rect) {
    const std::vector<Rect2> targets = shop_screen(g).targets();
    const auto found = std::find(targets.begin(), targets.end(), rect);
    return found == targets.end() ? -1 : static_cast<int>(found - targets.begin());
}

// The target list is built anew on each call, so this follows changes of page and filter. Without
// targets there is no index to read, and an empty rectangle is returned.
Rect2 focused_rect(const Main& g) {
    const std::vector<Rect2> targets = shop_screen(g).targets();
    return targets.empty() ? Rect2{}
                           : targets[static_cast<std::size_t>(g.prefs->focus.focused(targets.size()))];
}

// True for an empty list as well, so callers also check the size or that the list is not empty.
bool all_of_kind(const std::vector<CatalogueEntry>& items, std::string_view kind) {
    return std::all_of(items.begin(), items.end(),
                       [&](const CatalogueEntry& item) { return item.kind() == kind; });
}

// Every sheet of the page holds at least one card, and the sheets turn back round to 0.
bool pages_round(Main& g, int sheets) {
    // Must start on sheet 0. With 3 sheets the turns go 0, 1, 2 and back to 0, which also leaves
    // the sheet as it was for the caller. The turns are made even when the sheet count is already
    // wrong.
    bool filled = ShopListing::sheet_count(g.shop, shop_screen(g).held()) == sheets;
    for (int i = 0; i < sheets; ++i) {
        filled = filled && card_count(g) > 0;
        shop_screen(g).shop_turn(1);
    }
    return filled && g.shop.shop_sheet == 0;
}

// Every card of every sheet lies below the filter row, ends above the footer and holds its button.
bool cards_fit(Main& g) {
    bool fit = true;
    for (int sheet = 0; sheet < ShopListing::sheet_count(g.shop, shop_screen(g).held()); ++sheet) {
        // The card count and rectangles depend on the current sheet, so it is set before they are
        // read. It goes back to 0 after the loop.
        g.shop.shop_sheet = sheet;
        for (int i = 0; i < card_count(g); ++i) {
            const Rect2 card = shop_screen(g).shop_rect(i);
            // The top edge may touch the filter row at 194, but a card that ends at exactly 618
            // fails.
            fit = fit && card.y >= FILTER_ROW_BOTTOM && card.y + card.h < CARDS_END &&
                  card.encloses(shop_screen(g).shop_action_rect(i));
        }
    }
    g.shop.shop_sheet = 0;
    return fit;
}

// 13 items in sheets of six make 6 + 6 + 1, hence 3 sheets. The page is left on the second sheet,
// which the weapon filter check builds on.
void check_all_gear(Main& g, Checklist& list) {
    shop_screen(g).switch_shop("gear");
    list.check(ShopListing::shop_all_items(g.shop, shop_screen(g).held()).size() == Cosmetics::GEAR.size() &&
                   card_count(g) == 6,
               "the gear page lists all 13 items, 6 on the first sheet");
    shop_screen(g).shop_turn(1);
    list.check(card_count(g) == 6 && ShopListing::sheet_count(g.shop, shop_screen(g).held()) == 3,
               "the second gear sheet shows 6 cards and the counter reads 3 sheets");
}

void check_weapon_filter_by_focus(Main& g, Checklist& list) {
    // The second sheet still shows from the check before, and here the third card is selected, so
    // the zeros expected below can come only from choosing the filter.
    g.shop.shop_index = 2;
    const int weapons = position_of(g, ShopScreen::shop_gear_filter_rect(1));
    shop_screen(g).activate(weapons);
    // Choosing a filter changes the cards and with them the target list, so the focus is compared
    // by rectangle and not by index.
    list.check(focused_rect(g) == ShopScreen::shop_gear_filter_rect(1),
               "the pad focus stays on the chosen filter button");
    list.check(g.shop.shop_gear_filter == "weapon" && g.shop.shop_sheet == 0 && g.shop.shop_index == 0,
               "the weapon filter chosen by focus shows sheet 0 with the first card selected");
    list.check(ShopListing::shop_all_items(g.shop, shop_screen(g).held()).size() == 7 &&
                   all_of_kind(ShopListing::shop_all_items(g.shop, shop_screen(g).held()), "weapon"),
               "the weapon filter lists only the 7 weapons");
    list.check(pages_round(g, 2), "7 weapons on two sheets, turning twice returns to sheet 0");
}

void check_ability_filter(Main& g, Checklist& list) {
    shop_screen(g).set_shop_gear_filter("ability");
    list.check(ShopListing::shop_all_items(g.shop, shop_screen(g).held()).size() == 6 && pages_round(g, 1),
               "the ability filter lists 6 abilities on one sheet");
    list.check(cards_fit(g), "filtered gear cards lie below the filters, above y 618, around their buttons");
    // The index counts within the filtered sheet, so 0 means the first ability and not the first
    // item of the gear table.
    shop_screen(g).shop_acquire(0);
    list.check(
        g.cosmetics->notice() == "Pulse Capacitor is already equipped. Choose another ability to replace it.",
        "card 0 under the ability filter is the first ability, already equipped");
    // A key from the style filters, used here because it is a real key that the gear page does not
    // know.
    shop_screen(g).set_shop_gear_filter("palette");
    list.check(g.shop.shop_gear_filter == "ability", "a key that is no gear filter changes nothing");
    shop_screen(g).set_shop_style_filter("halo");
    list.check(g.shop.shop_style_filter == "all" && shop_screen(g).shop_style_filter_targets().empty(),
               "a style filter set off the style page changes nothing and has no targets there");
}

// From the "all" button the focus steps right along the filter row, then down to a card.
void check_focus_moves(Main& g, Checklist& list) {
    // Relies on check_all_again having just chosen "all", which leaves the focus on that button.
    // The starting place is recorded before the first step, so a wrong start is not hidden by the
    // moves.
    ScreenFocus& focus = g.prefs->focus;
    const bool row = focused_rect(g) == ShopScreen::shop_gear_filter_rect(0);
    focus.navigate(*g.prefs, {1, 0});
    const bool along = focused_rect(g) == ShopScreen::shop_gear_filter_rect(1);
    focus.navigate(*g.prefs, {0, 1});
    // Any card's button will do, since which card lies below the filter depends on the layout.
    bool on_card = false;
    for (int i = 0; i < card_count(g); ++i)
        on_card = on_card || focused_rect(g) == shop_screen(g).shop_action_rect(i);
    list.check(row && along && on_card, "the pad focus moves along the filter row and down to the cards");
}

void check_all_again(Main& g, Checklist& list) {
    shop_screen(g).set_shop_gear_filter("all");
    const std::vector<CatalogueEntry> items = ShopListing::shop_all_items(g.shop, shop_screen(g).held());
    // The sizes are compared first, and a mismatch keeps the loop from running, so GEAR is not
    // read past its end.
    bool in_order = items.size() == Cosmetics::GEAR.size();
    for (std::size_t i = 0; in_order && i < items.size(); ++i)
        in_order = items[i].id() == Cosmetics::GEAR[i].id;
    list.check(in_order, "\"all\" lists every gear item again in catalogue order");
}

void check_level_lock(Main& g, Checklist& list) {
    Cosmetics& profile = *g.cosmetics;
    // Enough shards that the price cannot be the reason for the refusal, which leaves the level as
    // the cause. The snapshot is taken after the award, so it covers the refused purchase alone.
    profile.award(5000);
    profile.highest_level = 1;
    const Kept before = kept_of(profile);
    shop_screen(g).switch_shop("gear");
    // Position 1 is the carbine only while the gear filter is "all" and the first sheet shows.
    shop_screen(g).shop_acquire(1);  // the carbine, unlocked at level 5
    const CatalogueEntry carbine(*Cosmetics::item("carbine"));
    const CardState state = ShopListing::card_state(shop_screen(g).held(), carbine);
    list.check(profile.notice().starts_with("Reach equipment unlock level 5") && kept_of(profile) == before,
               "a level 5 weapon is refused at unlock level 1 and nothing changes");
    list.check(ShopListing::shop_action_label(carbine, state.active, state.owned, state.locked) ==
                   "LOCKED / EQUIPMENT LEVEL 5",
               "its action reads LOCKED / EQUIPMENT LEVEL 5");
}

void check_style_filters(Main& g, Checklist& list) {
    shop_screen(g).switch_shop("style");
    bool fit = true;
    for (const ShopFilter& filter : ShopListing::SHOP_STYLE_FILTERS) {
        shop_screen(g).set_shop_style_filter(filter.key);
        fit = fit && cards_fit(g);
    }
    list.check(fit, "style cards fit below the filters on every sheet of every filter");
    // The style filter outlives a change of page, so it goes back to "all" for the checks that
    // follow.
    shop_screen(g).set_shop_style_filter("all");
}

// == The twenty newest cosmetics ==

std::vector<const CatalogEntry*> newest_cosmetics() {
    // Takes the tail of two tables: with 32 styles, entries 18 to 31 give 14, and the shots from
    // index 9 on must give the other 6. New rows inserted earlier would shift these starts. The
    // pointers refer to the tables themselves, so nothing is copied.
    std::vector<const CatalogEntry*> items;
    for (std::size_t i = 18; i < Cosmetics::CATALOG.size(); ++i) items.push_back(&Cosmetics::CATALOG[i]);
    for (std::size_t i = 9; i < Cosmetics::SHOTS.size(); ++i) items.push_back(&Cosmetics::SHOTS[i]);
    return items;
}

// Searches the whole inventory with no filter given, so the sheet and filter on show do not
// matter.
bool listed_in_inventory(const Main& g, std::string_view id) {
    const std::vector<CatalogueEntry> items = InventoryList::inventory_items(shop_screen(g).held());
    return std::any_of(items.begin(), items.end(),
                       [&](const CatalogueEntry& item) { return item.id() == id; });
}

void check_new_cosmetics(Main& g, Checklist& list) {
    Cosmetics& profile = *g.cosmetics;
    // The sum below is exact only if the fresh profile starts with an empty wallet.
    profile.award(20000);
    const std::vector<const CatalogEntry*> items = newest_cosmetics();
    std::int64_t prices = 0;
    bool bought = static_cast<int>(items.size()) == ShopChecks::NEW_ITEMS, listed = true;
    for (const CatalogEntry* item : items) {
        prices += item->price;
        // Checked right after each purchase, because the next item of the same kind takes its
        // place. After a first failure nothing more is bought, while the prices still add up, so
        // the wallet comparison may fail too.
        bought = bought && profile.acquire(item->id) && profile.equipped[std::string(item->kind)] == item->id;
        listed = listed && listed_in_inventory(g, item->id);
    }
    list.check(bought && profile.wallet == 20000 - prices,
               "the twenty newest cosmetics are bought and equipped");
    list.check(listed, "each of them shows in the inventory");
    const std::int64_t wallet = profile.wallet;
    bool again = true;
    // For an owned item acquire equips instead of buying; it must still return true and leave the
    // wallet alone.
    for (const CatalogEntry* item : items) again = again && profile.acquire(item->id);
    list.check(again && profile.wallet == wallet, "equipping them again costs nothing");
}

// The 32 styles fill five sheets of six and put 2 on a sixth. That holds only without a narrower
// filter, so "all" is set first.
void check_style_and_bullet_pages(Main& g, Checklist& list) {
    shop_screen(g).switch_shop("style");
    shop_screen(g).set_shop_style_filter("all");
    list.check(pages_round(g, 6), "the style page turns through 6 sheets back to the first");
    shop_screen(g).switch_shop("bullets");
    list.check(pages_round(g, 3), "the bullets page turns through 3 sheets back to the first");
}

void check_profile_file(Main& g, Checklist& list) {
    // Made before the path is read below, so the save and the second Cosmetics use the same file.
    // It stays in scope until the reloaded profile has been compared.
    ScratchProfileFile scratch(*g.cosmetics);
    if (!list.check(scratch.ready(), "a scratch folder for the profile file")) return;
    const Kept before = kept_of(*g.cosmetics);
    const bool saved = g.cosmetics->save();
    Cosmetics reloaded;
    reloaded.path = g.cosmetics->path;
    reloaded.load_profile();
    list.check(saved && kept_of(reloaded) == before, "the isolated profile file keeps the new cosmetics");
}

// == Item texts ==

std::vector<CatalogueEntry> every_entry() {
    std::vector<CatalogueEntry> entries;
    // Generic because the tables hold different row types; each row type converts to a
    // CatalogueEntry.
    const auto add = [&](const auto& table) {
        for (const auto& row : table) entries.emplace_back(row);
    };
    add(Cosmetics::CATALOG);
    add(Cosmetics::SHOTS);
    add(Cosmetics::GEAR);
    add(Cosmetics::CLASSES);
    add(Hangar::SHIPS);
    add(Hangar::EQUIPMENT);
    add(Supplies::CATALOG);
    add(Crew::PILOTS);
    return entries;
}

// The records come in a fixed order, so two snapshots compare store by store, and a change in any
// one of the four makes them differ.
std::vector<Value> saved_records(const Main& g) {
    return {g.cosmetics->profile_data(), g.hangar->profile_data(), g.supplies->profile_data(),
            g.crew->profile_data()};
}

void check_texts(Main& g, Checklist& list) {
    const std::vector<Value> before = saved_records(g);
    const std::vector<CatalogueEntry> entries = every_entry();
    // The total is part of the condition: a table that gains or loses a row fails here until the
    // expected count is changed with it, even if its texts are complete.
    bool filled = static_cast<int>(entries.size()) == ShopChecks::CATALOGUE_ENTRIES, cosmetic = true;
    for (const CatalogueEntry& entry : entries) {
        const std::string detail = CatalogueDetails::detail(entry);
        filled =
            filled && !detail.empty() && !CatalogueDetails::role(entry).empty() &&
            !CatalogueDetails::comparison({*g.cosmetics, *g.hangar, *g.supplies, *g.crew}, entry).empty();
        // Only these four types must carry the word; gear, ships, supplies and pilots are not held
        // to it.
        const std::string_view type = entry.type();
        if (type == "palette" || type == "bullet" || type == "halo" || type == "trail")
            cosmetic = cosmetic && detail.find("COSMETIC") != std::string::npos;
    }
    list.check(filled, "all 119 catalogue entries have a detail, a role and a comparison");
    list.check(cosmetic, "every style and bullet colour detail says it is cosmetic");
    list.check(saved_records(g) == before, "the texts change nothing in any store's saved record");
}

void check_booster_and_class(Main& g, Checklist& list) {
    // Indexing adds an entry of 0 if the booster has none. The value is put back as soon as the
    // text is made, before anything is checked.
    const double kept = g.supplies->boosters[std::string(BOOSTER)];
    g.supplies->boosters[std::string(BOOSTER)] = BOOSTER_SECONDS;
    const std::string compared = CatalogueDetails::comparison({*g.cosmetics, *g.hangar, *g.supplies, *g.crew},
                                                              CatalogueEntry(*Supplies::item(BOOSTER)));
    g.supplies->boosters[std::string(BOOSTER)] = kept;
    list.check(compared == "ACTIVE / 1h 22m LEFT",
               "a booster with 4975 s left compares as ACTIVE / 1h 22m LEFT");
    const std::string detail = CatalogueDetails::detail(CatalogueEntry(*Cosmetics::item("siegebreaker")));
    list.check(detail.find("ABILITY CD +30%") != std::string::npos &&
                   detail.find("ABILITY POWER +10%") != std::string::npos,
               "the Siegebreaker detail names ABILITY CD +30% and ABILITY POWER +10%");
}
// == Style filters ==

int sheets_for(int items) { return std::max(1, (items + 5) / 6); }

void check_style_filter_lists(Main& g, Checklist& list) {
    shop_screen(g).switch_shop("style");
    // Index 2 is the set whose counts belong to the style filters looped over below.
    const ShopFilterSet& set = ShopScreen::FILTER_SETS[2];
    std::size_t kinds = 0;
    bool own_kind = true, counted = true, paged = true;
    for (const ShopFilter& filter : ShopListing::SHOP_STYLE_FILTERS) {
        shop_screen(g).set_shop_style_filter(filter.key);
        const std::vector<CatalogueEntry> items = ShopListing::shop_all_items(g.shop, shop_screen(g).held());
        counted = counted && static_cast<int>(items.size()) ==
                                 ShopListing::filter_count(shop_screen(g).held(), set, filter.key);
        // The sheet count rounds up and is at least 1: 32 items give 37 / 6 = 6, and an empty list
        // still gives one sheet.
        paged = paged && pages_round(g, sheets_for(static_cast<int>(items.size())));
        // The full list stays out of the sum, which would otherwise come to twice the catalogue.
        if (filter.key == "all") continue;
        own_kind = own_kind && !items.empty() && all_of_kind(items, filter.key);
        kinds += items.size();
    }
    shop_screen(g).set_shop_style_filter("all");
    // Together with the own-kind check, the sum shows that each style falls under exactly one
    // filter: a style left out would make it fall short of 32.
    list.check(
        ShopListing::shop_all_items(g.shop, shop_screen(g).held()).size() == Cosmetics::CATALOG.size() &&
            kinds == Cosmetics::CATALOG.size(),
        "\"all\" lists the 32 styles, and palettes, auras and trails share them out");
    list.check(own_kind, "each style filter lists only its own kind");
    list.check(counted, "each filter button's count is the length of its list");
    list.check(paged, "every filtered list turns through its sheets of six back to the first");
}

void check_style_filter_focus(Main& g, Checklist& list) {
    bool followed = true;
    for (int i = 0; i < static_cast<int>(ShopListing::SHOP_STYLE_FILTERS.size()); ++i) {
        // Set to nonzero values on each pass, so the zeros checked below prove that choosing the
        // filter reset them.
        g.shop.shop_sheet = 1;
        g.shop.shop_index = 2;
        // Looked up again on each pass, because the previous filter changed the list of targets.
        shop_screen(g).activate(position_of(g, ShopScreen::shop_style_filter_rect(i)));
        followed = followed && g.shop.shop_style_filter == ShopListing::SHOP_STYLE_FILTERS[i].key &&
                   focused_rect(g) == ShopScreen::shop_style_filter_rect(i) && g.shop.shop_sheet == 0 &&
                   g.shop.shop_index == 0;
    }
    list.check(followed, "a filter chosen by focus shows its first sheet and keeps the focus on its button");
    shop_screen(g).set_shop_style_filter("all");
    // Starts from the "all" button, where setting that filter has just put the focus, so one step
    // right must reach button 1.
    g.prefs->focus.navigate(*g.prefs, {1, 0});
    list.check(focused_rect(g) == ShopScreen::shop_style_filter_rect(1),
               "the pad focus steps along the style filter row");
}

// Sets "halo" where it is allowed, then tries to change it from the gear page. What survived the
// page change is noted before the trip to the menu, so the two cases stay separate.
void check_style_filter_kept(Main& g, Checklist& list) {
    shop_screen(g).set_shop_style_filter("halo");
    shop_screen(g).switch_shop("gear");
    shop_screen(g).set_shop_style_filter("trail");
    list.check(g.shop.shop_style_filter == "halo" && shop_screen(g).shop_style_filter_targets().empty(),
               "off the style page its filter cannot be set and shows no buttons");
    shop_screen(g).switch_shop("style");
    const bool kept_over_pages = g.shop.shop_style_filter == "halo";
    g.state = Screen::menu;
    shop_screen(g).open("style");
    list.check(kept_over_pages && g.shop.shop_style_filter == "halo",
               "the style filter holds over a page change and over leaving the screen");
    // Bullet colours are a type of item but have their own page, so this key has to be refused.
    shop_screen(g).set_shop_style_filter("bullet");
    list.check(g.shop.shop_style_filter == "halo", "a key that is no style filter changes nothing");
    shop_screen(g).set_shop_style_filter("all");
}

// == Shop clarity ==

void check_booster_card(Main& g, Checklist& list) {
    Cosmetics& profile = *g.cosmetics;
    Supplies& supplies = *g.supplies;
    profile.highest_level = 5;
    // Awards the difference, which makes the wallet exactly 1000 whatever it held: with 300 it
    // adds 700.
    profile.award(1000 - profile.wallet);
    supplies.boosters[std::string(BOOSTER)] = 600;  // the inventory lists boosters with time left
    shop_screen(g).open("inventory");
    shop_screen(g).set_inventory_filter("booster");
    const std::vector<CatalogueEntry> cards = ShopListing::shop_catalog(g.shop, shop_screen(g).held());
    const auto it = std::find_if(cards.begin(), cards.end(),
                                 [](const CatalogueEntry& card) { return card.id() == BOOSTER; });
    if (!list.check(it != cards.end(), "the inventory's booster filter shows the damage booster")) return;
    // The list is the sheet on show, so this offset is also the index that shop_acquire expects.
    const int index = static_cast<int>(it - cards.begin());
    // Works out the card's state anew on each call, so the same lambda gives the label before and
    // after the purchase.
    const auto labels = [&] {
        const CardState state = ShopListing::card_state(shop_screen(g).held(), *it);
        return ShopListing::shop_action_label(*it, state.active, state.owned, state.locked) + " | " +
               ShopListing::shop_status_label(*g.supplies, *it, state.active, state.owned);
    };
    list.check(labels() == "ADD 10 MIN / 180 SHARDS | ACTIVE / 10:00 LEFT",
               "a booster card offers ten more minutes for 180 shards and shows the time left");
    shop_screen(g).shop_acquire(index);
    // 1000 - 180 leaves 820, and 600 s + 600 s gives 1200 s, shown as 20:00.
    list.check(profile.wallet == 820 && supplies.boosters[std::string(BOOSTER)] == 1200 &&
                   labels() == "ADD 10 MIN / 180 SHARDS | ACTIVE / 20:00 LEFT",
               "buying it charges 180 shards once and adds ten minutes");
    // One shard short of the price, the closest case that must be refused.
    profile.wallet = 179;
    // The purchase may have left a notice of its own, so the refusal has to replace it with a
    // different text.
    const std::string notice_before = profile.notice();
    shop_screen(g).shop_acquire(index);
    list.check(profile.wallet == 179 && supplies.boosters[std::string(BOOSTER)] == 1200 &&
                   !profile.notice().empty() && profile.notice() != notice_before,
               "with 179 shards it is refused with a notice and nothing changes");
}

void check_focus_selects_cards(Main& g, Checklist& list) {
    shop_screen(g).switch_shop("gear");
    bool aligned = true;
    for (int i = 0; i < card_count(g); ++i) {
        // Rests the focus on each card's button in turn without pressing it, so selecting must not
        // depend on a purchase.
        shop_screen(g).follow_focus(position_of(g, shop_screen(g).shop_action_rect(i)));
        aligned = aligned && g.shop.shop_index == i;
    }
    list.check(aligned, "the focus resting on a card's button selects that card");
    // Places the focus on the first card directly, so the step right starts from a known place.
    // Both the focus and the selected index must then move to 1.
    g.prefs->focus.nav_index = position_of(g, shop_screen(g).shop_action_rect(0));
    g.prefs->focus.navigate(*g.prefs, {1, 0});
    list.check(focused_rect(g) == shop_screen(g).shop_action_rect(1) && g.shop.shop_index == 1,
               "the pad moving right along the cards carries the selection with it");
    const int selected = g.shop.shop_index;
    shop_screen(g).follow_focus(position_of(g, ShopScreen::shop_tab_rect(0)));
    list.check(g.shop.shop_index == selected, "the focus on a tab keeps the selected card");
}

// The hangar's equipment page as the player's own input reaches it through the scene.
void check_hangar_inspection(Main& g, Checklist& list) {
    const std::vector<Value> before = saved_records(g);
    g.screens->hangar_screen().open();
    // The page is set directly; the input below goes through the scene tree, so its routing to the
    // hangar is covered too.
    g.hangar->page = HangarScreen::EQUIPMENT;
    InputEvent hover{MouseMotionEvent{.position = HangarScreen::card(HangarScreen::EQUIPMENT, 5).center()}};
    g.tree()->deliver_input(hover);
    // The argument is the focused card and the result the inspected one. While the pointer rules,
    // the answer is 5 even with 0 passed in.
    list.check(g.screens->hangar_screen().equipment_inspection_index(0) == 5,
               "the pointer over the sixth equipment card inspects it while the focus is on the first");
    // No key code is set: a key being pressed is enough to end the pointer's hold.
    InputEvent key{KeyEvent{.pressed = true}};
    g.tree()->deliver_input(key);
    // Two different arguments show that the result follows the focus and is not merely reset to 0.
    list.check(g.screens->hangar_screen().equipment_inspection_index(0) == 0 &&
                   g.screens->hangar_screen().equipment_inspection_index(2) == 2,
               "a key gives the inspection back to the focused card");
    list.check(saved_records(g) == before, "inspecting buys, equips and saves nothing");
    g.state = Screen::menu;
}
}  // namespace

Value ShopChecks::style_filters(Main& g) {
    Checklist list;
    ProgressionChecks::fresh_profile(*g.cosmetics, false);
    // Taken before the page opens, so a change caused by opening it would show up as well.
    const std::vector<Value> before = saved_records(g);
    shop_screen(g).open("style");
    check_style_filter_lists(g, list);
    check_style_filter_focus(g, list);
    check_style_filter_kept(g, list);
    check_style_filters(g, list);
    list.check(saved_records(g) == before, "browsing the style filters changes no saved progress");
    g.state = Screen::menu;
    return list.report();
}

// The booster check comes first and leaves 179 shards. The level check that follows awards its own
// shards and sets its own level, so it does not depend on that remainder.
Value ShopChecks::shop_clarity(Main& g) {
    Checklist list;
    ProgressionChecks::fresh_profile(*g.cosmetics, false);
    check_booster_card(g, list);
    check_level_lock(g, list);
    check_focus_selects_cards(g, list);
    check_hangar_inspection(g, list);
    g.state = Screen::menu;
    return list.report();
}

Value ShopChecks::gear_filter(Main& g) {
    Checklist list;
    ProgressionChecks::fresh_profile(*g.cosmetics, false);
    const Kept kept = kept_of(*g.cosmetics);
    shop_screen(g).open("style");
    check_all_gear(g, list);
    check_weapon_filter_by_focus(g, list);
    check_ability_filter(g, list);
    // Compared before the level check, which awards shards and would make this fail.
    list.check(kept_of(*g.cosmetics) == kept, "changing gear filters buys, equips and charges nothing");
    check_all_again(g, list);
    check_focus_moves(g, list);
    check_style_filters(g, list);
    check_level_lock(g, list);
    // Takes back the shards from the level check, along with any change to owned or equipped
    // items.
    restore(*g.cosmetics, kept);
    g.state = Screen::menu;
    return list.report();
}

Value ShopChecks::shop_expansion(Main& g) {
    Checklist list;
    ProgressionChecks::fresh_profile(*g.cosmetics, false);
    // Comes first because the profile file check compares a profile that already holds the
    // purchases.
    check_new_cosmetics(g, list);
    check_style_and_bullet_pages(g, list);
    check_profile_file(g, list);
    check_texts(g, list);
    check_booster_and_class(g, list);
    g.state = Screen::menu;
    Value report = list.report();
    // Reports the constant, which check_new_cosmetics has compared with the real number of items.
    report.set("new_items", Value(std::int64_t{NEW_ITEMS}));
    return report;
}

// Adds to the caller's list and makes no report of its own. It uses the profile as it finds it,
// and the style and gear counts hold only while those filters are on "all".
void ShopChecks::bank_shop_pages(Main& g, Checklist& list) {
    shop_screen(g).open("style");
    list.check(card_count(g) == ShopListing::PAGE_SIZE &&
                   ShopListing::sheet_count(g.shop, shop_screen(g).held()) == 6,
               "the style page shows six cards a sheet over 6 sheets");
    // The argument of shop_pager_rect gives the direction: 1 for the next sheet, -1 for the
    // previous one.
    shop_screen(g).activate(position_of(g, ShopScreen::shop_pager_rect(1)));
    list.check(g.shop.shop_sheet == 1, "the pad's next-sheet target turns the page");
    shop_screen(g).activate(position_of(g, ShopScreen::shop_pager_rect(-1)));
    list.check(g.shop.shop_sheet == 0, "the pad's previous-sheet target turns it back");
    shop_screen(g).open("inventory");
    const int items = static_cast<int>(
        InventoryList::inventory_items(shop_screen(g).held(), g.shop.inventory_filter).size());
    // Rounds up to whole sheets: 12 items give 17 / 6 = 2 and 13 give 18 / 6 = 3. An empty
    // inventory fails first, so the formula is not asked about zero items.
    list.check(items > 0 && ShopListing::sheet_count(g.shop, shop_screen(g).held()) == (items + 5) / 6 &&
                   pages_round(g, (items + 5) / 6),
               "the inventory pages turn through every owned item");
    shop_screen(g).switch_shop("gear");
    shop_screen(g).shop_turn(1);
    const std::vector<CatalogueEntry> second = ShopListing::shop_catalog(g.shop, shop_screen(g).held());
    // With six cards a sheet, the second sheet begins at table index 6.
    list.check(second.size() == 6 && second.front().id() == Cosmetics::GEAR[6].id,
               "the second gear page starts with the seventh gear item");
    g.state = Screen::menu;
}

void ShopChecks::inventory(Main& g) { shop_screen(g).open("inventory"); }
