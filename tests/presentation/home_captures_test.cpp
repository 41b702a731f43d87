// The home, hangar and shop capture arrangements and the cockpit focus self-check.

#include "checks/home_captures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "checks/self_check_registry.hpp"
#include "core/game_fixture.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/shop_screen.hpp"
#include "progression/hangar.hpp"

namespace {
using HomeCapture = GameFixture;

TEST_F(HomeCapture, IndicesAreClampedToWhatExists) {
    Main& g = game();
    // Pairs of the index asked for and the one expected. Hover slots are held to 0 to 5, so 7
    // becomes 5 and -2 becomes 0.
    const std::pair<int, int> slots[] = {{-2, 0}, {3, 3}, {7, 5}};
    for (const auto& [given, shown] : slots) {
        HomeCaptures::model_hover(g.verification, given);
        EXPECT_EQ(g.verification.capture_model_hover, shown) << given;
    }
    // Pages are held to 0 to 4 in the same way. The call also switches the game to the hangar,
    // which is checked for each value.
    const std::pair<int, int> pages[] = {{-1, 0}, {1, 1}, {7, 4}};
    for (const auto& [given, shown] : pages) {
        HomeCaptures::hangar(g.screens->hangar_screen(), given);
        EXPECT_EQ(g.state, Screen::hangar);
        EXPECT_EQ(g.hangar->page, shown) << given;
    }
}

TEST_F(HomeCapture, LoadoutIsTheGearPageWithItsFilter) {
    Main& g = game();
    HomeCaptures::loadout(g.screens->shop_screen(), "ability");
    EXPECT_EQ(g.state, Screen::shop);
    EXPECT_EQ(g.shop.shop_page, "gear");
    EXPECT_EQ(g.shop.shop_gear_filter, "ability");
    // Builds on the call above: an unknown filter name is passed over and the earlier "ability"
    // stays in force.
    HomeCaptures::loadout(g.screens->shop_screen(), "palette");
    EXPECT_EQ(g.shop.shop_gear_filter, "ability") << "not a gear filter";
}

// The style page's 32 items fill 6 sheets; a sheet past the last shows the last, not an
// empty one.
TEST_F(HomeCapture, ShopSheetIsClampedToThePagesSheets) {
    Main& g = game();
    // Six sheets make 5 the last index, so both 6 and 999 end there, while -3 goes up to 0.
    const std::pair<int, int> sheets[] = {{-3, 0}, {0, 0}, {2, 2}, {5, 5}, {6, 5}, {999, 5}};
    for (const auto& [given, shown] : sheets) {
        HomeCaptures::shop(g.screens->shop_screen(), given);
        EXPECT_EQ(g.state, Screen::shop);
        EXPECT_EQ(g.shop.shop_page, "style");
        EXPECT_EQ(g.shop.shop_sheet, shown) << given;
        // The listing is read for the sheet actually set, so an index past the end would show up
        // here as an empty page.
        EXPECT_FALSE(ShopListing::shop_catalog(g.shop, g.screens->shop_screen().held()).empty()) << given;
    }
}

TEST_F(HomeCapture, ShopSheetFollowsTheStyleFilter) {
    Main& g = game();
    // Opens the style page first, so that the filter below is set on the page it belongs to.
    HomeCaptures::shop(g.screens->shop_screen(), 0);
    g.screens->shop_screen().set_shop_style_filter("halo");
    // Taken from the live count, so adding or removing halos does not break the test.
    const int last = ShopListing::sheet_count(g.shop, g.screens->shop_screen().held()) - 1;
    // Makes sure that sheet 5 really lies past the end for halos; otherwise the call below would
    // not exercise the clamp.
    ASSERT_LT(last, 5) << "fewer halos than styles";
    // The filter has to survive this second call, because the expected sheet is the last one of
    // the halo list and not of all styles.
    HomeCaptures::shop(g.screens->shop_screen(), 5);
    EXPECT_EQ(g.shop.shop_sheet, last);
    EXPECT_FALSE(ShopListing::shop_catalog(g.shop, g.screens->shop_screen().held()).empty());
}

TEST_F(HomeCapture, HeavyHomeFillsTheFeedAndShowsTheHeavyTank) {
    Main& g = game();
    // Needs only the hangar and the game state, both of which it changes directly.
    HomeCaptures::heavy_home(*g.hangar, g.state);
    EXPECT_EQ(g.state, Screen::menu);
    EXPECT_EQ(g.hangar->ship, "radavu");
    // Asks the hub's own controls whether they are present, so the feed must hold three claimable
    // rows at once for this to pass.
    for (const HomeHub::Id claim :
         {HomeHub::Id::claim_0, HomeHub::Id::claim_1, HomeHub::Id::claim_2, HomeHub::Id::claim_all})
        EXPECT_TRUE(HomeHub::control(claim).present(g.screens->home_hub()))
            << "three claim buttons and CLAIM ALL";
}

TEST_F(HomeCapture, CockpitFocusPassesForEverySectionThatOpens) {
    Main& g = game();
    const Value report = HomeCaptures::cockpit_focus(cockpit_focus_links(g));
    // get() hands back a pointer, so both entries are checked before they are followed.
    ASSERT_TRUE(report.get("checks") && report.get("failures"));
    // A lower bound, so checks can be added freely. It also catches a run that ended early and so
    // reported no failures.
    EXPECT_GE(report.get("checks")->as_int(), 14);
    const Value::Array& failures = *report.get("failures")->as_array();
    // Looks for an exact label. The texts listed below must match the self-check's wording letter
    // for letter, because a label that is not found counts as passed.
    const auto failed = [&](const std::string& label) {
        return std::any_of(failures.begin(), failures.end(),
                           [&](const Value& failure) { return failure.as_string() == label; });
    };
    // Only these labels decide the result; a failure reported under another label does not fail
    // this test.
    for (const char* label :
         {"Home focus starts on the Play card", "Home controls are distinct and never overlap",
          "Home controls lie inside the canvas", "Home hangar opens its section",
          "Back from missions returns to the home hub", "Home star chart opens its section",
          "Home class opens its section", "Back from inventory returns to the home hub"})
        EXPECT_FALSE(failed(label)) << label;
    // The check walks through several sections, and it has to end back on the home hub.
    EXPECT_EQ(g.state, Screen::menu);
}
}  // namespace
