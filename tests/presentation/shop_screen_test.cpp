// The shop and inventory screen: its lists, its card labels, acting on cards, and the pad
// focus list with its activation.

#include "presentation/shop_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/game_fixture.hpp"
#include "headless_canvas.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/text_wrap.hpp"
#include "presentation/ui_font.hpp"
#include "progression/catalogue_details.hpp"
#include "progression/cosmetics.hpp"
#include "progression/supplies.hpp"
#include "screens_fixture.hpp"

namespace {
using ShopScreenTest = GameFixture;

bool listed(const std::vector<CatalogueEntry>& items, std::string_view id) {
    return std::any_of(items.begin(), items.end(),
                       [&](const CatalogueEntry& item) { return item.id() == id; });
}

// The state is looked up afresh at each call, so one entry can be asked before and after a
// purchase and the label follows.
std::string action_of(const Main& g, const CatalogueEntry& entry) {
    const CardState state = ShopListing::card_state(g.screens->shop_screen().held(), entry);
    return ShopListing::shop_action_label(entry, state.active, state.owned, state.locked);
}

// Unlike the action label, this one also needs the supplies, where a booster's remaining seconds
// are kept.
std::string status_of(const Main& g, const CatalogueEntry& entry) {
    const CardState state = ShopListing::card_state(g.screens->shop_screen().held(), entry);
    return ShopListing::shop_status_label(*g.supplies, entry, state.active, state.owned);
}

TEST_F(ShopScreenTest, InventoryListsWhatThePlayerMayUse) {
    Main& g = game();
    // The shards pay for the one purchase made here; the other ids expected below are listed
    // without being bought in this test.
    g.cosmetics->award(500);
    ASSERT_TRUE(g.cosmetics->acquire("mint_rounds"));
    const std::vector<CatalogueEntry> items =
        InventoryList::inventory_items(g.screens->shop_screen().held(), g.shop.inventory_filter);
    for (std::string_view id :
         {"sidearm", "pulse", "rig_rounds", "mint_rounds", "standard", "phoenix", "lcb10"})
        EXPECT_TRUE(listed(items, id)) << id;
    ASSERT_FALSE(g.cosmetics->class_unlocked("aegis"));
    EXPECT_FALSE(listed(items, "aegis")) << "a locked class costs nothing and is still not listed";
    EXPECT_FALSE(listed(items, "carbine")) << "not bought";
    // Reaching the achievement caps unlocks the class. The list has to be built again afterwards,
    // as the earlier one is a snapshot.
    g.cosmetics->achievements = Cosmetics::ACHIEVEMENT_CAPS;
    EXPECT_TRUE(listed(
        InventoryList::inventory_items(g.screens->shop_screen().held(), g.shop.inventory_filter), "aegis"))
        << "an unlocked class is";
}

// A purchase either takes the full price and adds the full time, or changes neither.
TEST_F(ShopScreenTest, BoosterCardAddsTimeOrRefusesWholly) {
    Main& g = game();
    g.cosmetics->highest_level = 5;
    g.cosmetics->award(1000);
    // Boosters are stored in seconds: 600 shows as 10:00, and the card's 10 minutes bring it to
    // 1200, shown as 20:00.
    g.supplies->boosters["dmg_b01"] = 600;
    g.screens->shop_screen().open("inventory");
    g.screens->shop_screen().set_inventory_filter("booster");
    const std::vector<CatalogueEntry> cards =
        ShopListing::shop_catalog(g.shop, g.screens->shop_screen().held());
    ASSERT_EQ(cards.size(), 1u);
    ASSERT_EQ(cards.front().id(), "dmg_b01");
    EXPECT_EQ(action_of(g, cards.front()), "ADD 10 MIN / 180 SHARDS");
    EXPECT_EQ(status_of(g, cards.front()), "ACTIVE / 10:00 LEFT");
    // The price of 180 leaves 1000 - 180 = 820.
    g.screens->shop_screen().shop_acquire(0);
    EXPECT_EQ(g.cosmetics->wallet, 820);
    EXPECT_DOUBLE_EQ(g.supplies->boosters["dmg_b01"], 1200);
    // The same entry is asked again without rebuilding the list, since the remaining time is read
    // from the supplies and not from the card.
    EXPECT_EQ(status_of(g, cards.front()), "ACTIVE / 20:00 LEFT");
    // One shard short of the price is the closest failing case: no partial charge and no partial
    // time.
    g.cosmetics->wallet = 179;
    g.screens->shop_screen().shop_acquire(0);
    EXPECT_EQ(g.cosmetics->wallet, 179);
    EXPECT_DOUBLE_EQ(g.supplies->boosters["dmg_b01"], 1200);
}

TEST_F(ShopScreenTest, CosmeticIsChargedOnceAndReequippedFree) {
    Main& g = game();
    g.cosmetics->award(1000);
    // The weapon and class are noted first, to show at the end that trading palettes leaves the
    // other choices alone.
    const std::string weapon = g.cosmetics->equipped["weapon"], pilot_class = g.cosmetics->selected_class();
    g.screens->shop_screen().open("style");  // mint is the first style card
    g.screens->shop_screen().shop_acquire(0);
    EXPECT_EQ(g.cosmetics->wallet, 1000 - Cosmetics::item("mint")->price);
    EXPECT_EQ(g.cosmetics->equipped["palette"], "mint");
    EXPECT_EQ(action_of(g, ShopListing::shop_catalog(g.shop, g.screens->shop_screen().held()).front()),
              "CURRENTLY EQUIPPED");
    // Acting on the card already worn only gives a notice pointing to another palette.
    g.screens->shop_screen().shop_acquire(0);
    EXPECT_TRUE(
        g.cosmetics->notice().starts_with("Mint Circuit is already equipped. Choose another palette"));
    // Taking violet removes mint from the palette slot without giving up its ownership. The wallet
    // is noted after this charge, so the comparison below covers the return to mint alone.
    g.screens->shop_screen().shop_acquire(1);  // violet
    const std::int64_t wallet = g.cosmetics->wallet;
    g.screens->shop_screen().shop_acquire(0);
    EXPECT_EQ(g.cosmetics->wallet, wallet) << "re-equipping charges nothing";
    EXPECT_EQ(g.cosmetics->equipped["palette"], "mint");
    EXPECT_TRUE(listed(InventoryList::inventory_items(g.screens->shop_screen().held()), "mint"));
    EXPECT_EQ(g.cosmetics->equipped["weapon"], weapon);
    EXPECT_EQ(g.cosmetics->selected_class(), pilot_class);
}

// Focus targets form one flat list whose order depends on the page, and activate() takes an index
// into it. Inserting a target shifts all the indices after it.
TEST_F(ShopScreenTest, FocusListFollowsThePageAndActsLikeAClick) {
    Main& g = game();
    g.screens->shop_screen().open("style");
    // On this page the cards are 0 to 5, the footer 6 to 9, the tabs 10 to 14, the pager 15 and
    // 16, and the filters 17 to 20.
    const std::vector<Rect2> targets = g.screens->shop_screen().targets();
    // 6 cards, 4 footer buttons, 5 tabs, 2 pager buttons, 4 style filters.
    ASSERT_EQ(targets.size(), 21u);
    EXPECT_EQ(targets[6], ShopScreen::HOME_RECT);
    EXPECT_EQ(targets[7], ShopScreen::RESET_RECT);
    EXPECT_EQ(targets[10], ShopScreen::shop_tab_rect(0));
    EXPECT_EQ(targets[17], ShopScreen::shop_style_filter_rect(0));
    // Moving the focus only selects. Nothing is acquired until activate() is called.
    g.screens->shop_screen().follow_focus(4);
    EXPECT_EQ(g.shop.shop_index, 4) << "resting on a card's button selects it";
    g.screens->shop_screen().follow_focus(12);
    EXPECT_EQ(g.shop.shop_index, 4) << "moving to a tab keeps the selected card";
    EXPECT_EQ(g.cosmetics->wallet, 0);
    // 18 is one past the first filter at 17, so it is the second one. Changing the filter also
    // takes the selection from card 4 back to 0.
    g.screens->shop_screen().activate(18);  // palettes
    EXPECT_EQ(g.shop.shop_style_filter, "palette");
    EXPECT_EQ(g.shop.shop_index, 0);
    // The tabs start at 10, which makes 11 the second tab.
    g.screens->shop_screen().activate(11);  // the bullets tab
    EXPECT_EQ(g.shop.shop_page, "bullets");
    g.screens->shop_screen().open("inventory");
    const std::vector<Rect2> inventory = g.screens->shop_screen().targets();
    // The number of inventory cards varies with what is owned, so the footer's places are counted
    // from the end of the cards instead of being fixed.
    const int cards =
        static_cast<int>(ShopListing::shop_catalog(g.shop, g.screens->shop_screen().held()).size());
    EXPECT_EQ(inventory[static_cast<std::size_t>(cards + 1)], ShopScreen::PREVIOUS_RECT);
    EXPECT_EQ(inventory[static_cast<std::size_t>(cards + 3)], ShopScreen::SHORTCUT_RECT);
    EXPECT_EQ(inventory.back(), ShopScreen::inventory_filter_rect(11));
    g.screens->shop_screen().activate(cards + 3);
    EXPECT_EQ(g.shop.shop_page, "style") << "the inventory's SHOP button";
}

TEST_F(ShopScreenTest, BadFilterKeysAndEmptyPagingChangeNothing) {
    Main& g = game();
    g.screens->shop_screen().open("inventory");
    g.screens->shop_screen().set_inventory_filter("weapon");
    // This key is valid as a style filter but not for the inventory, and a refused key keeps the
    // previous filter instead of falling back to a default.
    g.screens->shop_screen().set_inventory_filter("palette");
    EXPECT_EQ(g.shop.inventory_filter, "weapon") << "not an inventory filter";
    // The inventory is still the open page, so the gear filter must not take the value.
    g.screens->shop_screen().set_shop_gear_filter("ability");
    EXPECT_EQ(g.shop.shop_gear_filter, "all") << "set off the gear page";
    g.screens->shop_screen().set_inventory_filter("pet");
    // With nothing but this entry owned, the pet list has no second sheet, and a turn forward
    // stays on sheet 0.
    g.supplies->owned = {"pet_none"};
    g.screens->shop_screen().shop_turn(1);
    EXPECT_EQ(g.shop.shop_sheet, 0);
    g.screens->shop_screen().shop_acquire(5);
    EXPECT_EQ(g.cosmetics->wallet, 0) << "an index outside the sheet";
}

using ShopCards = ScreensFixture;

// The icon's square on an inventory card; card 1 is never the selected one after a filter.
Rect2 icon_square(const Main& g, int card) {
    // The icon's centre lies 38 right of and 23 below the card's corner, and 21 units each way
    // make the 42 unit square. A card at (100, 200) gives a square starting at (117, 202).
    const Vec2 centre = g.screens->shop_screen().shop_rect(card).position() + Vec2{38, 23};
    return {centre.x - 21, centre.y - 21, 42, 42};
}

// Copies of one store share a kind and a colour, so a stand-in mark would look the same on
// every card of that store; the stores' own icons tell a ship from a part, ammunition from a
// rocket.
TEST_F(ShopCards, ShipsPartsAndSuppliesWearTheirOwnIconsOnTheInventory) {
    Main& g = game();
    // Two of each are needed, because the comparison looks at the second card of each filter.
    g.hangar->owned = {"phoenix", "vadovu"};
    g.supplies->stock["mcb25"] = 20;
    g.supplies->stock["plt2026"] = 5;
    g.screens->shop_screen().open("inventory");
    // The filter is set before the frame is drawn, and only the icon's square is hashed, so
    // differing names or prices on the cards cannot make the test pass.
    const auto second_icon = [&](std::string_view filter) {
        g.screens->shop_screen().set_inventory_filter(filter);
        // With fewer than two cards the square would lie where no card is drawn, and the hashes
        // would say nothing about icons.
        EXPECT_GE(ShopListing::shop_catalog(g.shop, g.screens->shop_screen().held()).size(), 2u) << filter;
        return frame().hash(icon_square(g, 1));
    };
    // The two calls may run in either order, which is why each sets its own filter and draws its
    // own frame.
    EXPECT_NE(second_icon("ships"), second_icon("equipment"));
    EXPECT_NE(second_icon("ammo"), second_icon("rocket"));
    EXPECT_EQ(save_last_frame("inventory_supplies"), 0);
}

// Adds nothing to the canvas fixture; it gives the wrapping tests a suite name of their own.
class ShopWrapping : public HeadlessCanvas {};

TEST_F(ShopWrapping, LinesFitAndTheLastIsShortened) {
    const std::string text = "one two three four five six seven eight nine ten eleven twelve thirteen";
    // Measuring three words of the text gives a width that suits whatever font is loaded. The size
    // of 14 must match in every call, or the lines would be measured differently from how they
    // were wrapped.
    const double width = UiFont::width(canvas(), "one two three", 14);
    ASSERT_GT(width, 0);
    // A limit of zero lines yields an empty list, not a lone ellipsis.
    EXPECT_TRUE(TextWrap::wrapped(canvas(), text, width, 14, 0).empty());
    // Thirteen words at about three to a line need more than four lines, so the limit is reached
    // and the last line must show the cut.
    const std::vector<std::string> lines = TextWrap::wrapped(canvas(), text, width, 14, 4);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines.back().ends_with("..."));
    // The shortened line is measured with its dots, so room for them has to come out of its words.
    for (const std::string& line : lines) EXPECT_LE(UiFont::width(canvas(), line, 14), width) << line;
    // Runs of spaces must not turn into empty lines.
    for (const std::string& line : TextWrap::wrapped(canvas(), "a    b  c", width, 14, 4))
        EXPECT_FALSE(line.empty());
    finish();
}
}  // namespace
