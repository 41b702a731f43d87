// The hangar screen's tabs, sheets, focus targets and activation, and the pages it draws.

#include "presentation/hangar_screen.hpp"

#include <string>
#include <vector>

#include "../core/game_fixture.hpp"
#include "checks/player_input.hpp"
#include "checks/self_check_registry.hpp"
#include "enemies/crew.hpp"
#include "input/preferences.hpp"
#include "presentation/fleet_name_dialog.hpp"
#include "presentation/mission_page.hpp"
#include "presentation/screen_table.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"
#include "progression/supplies.hpp"
#include "screens_fixture.hpp"

namespace {
using Screen_ = HangarScreen;
constexpr Rect2 CANVAS{0, 0, Main::W, Main::H};

// Gives short access to the live hangar and its screen. The target list is fetched anew on each
// call, because it changes with page, filter, stock and claims, so an index found before a change
// may name another target afterwards.
class HangarScreenTest : public ScreensFixture {
protected:
    Hangar& hangar() { return *game().hangar; }
    HangarScreen& screen() { return game().screens->hangar_screen(); }
    std::vector<Rect2> targets() { return screen().targets(); }
    // Finds a target by exact rectangle and gives -1 when it is absent, which lets tests check
    // that a button is not offered as well as where it sits.
    int index_of(const Rect2& rect) {
        const std::vector<Rect2> list = targets();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == rect) return static_cast<int>(i);
        return -1;
    }
};

// Checks that each target lies on the canvas and that no two overlap. The inner loop starts at i +
// 1, so each pair is compared once and no target with itself.
void expect_apart_inside(const std::vector<Rect2>& list, const std::string& label) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_TRUE(CANVAS.encloses(list[i])) << label << " target " << i;
        for (std::size_t j = i + 1; j < list.size(); ++j)
            EXPECT_FALSE(list[i].intersects(list[j])) << label << " targets " << i << " and " << j;
    }
}
}  // namespace

TEST_F(HangarScreenTest, TheMissionPageIsReachedOnlyThroughItsOwnDoorAndHasNoTabs) {
    screen().open_missions();
    EXPECT_EQ(game().state, Screen::hangar);
    EXPECT_EQ(hangar().page, Screen_::MISSIONS);
    EXPECT_TRUE(screen().tab_pages().empty());
    EXPECT_EQ(index_of(Screen_::tab_rect(0)), -1);
    screen().open();
    // Page number 2 is missing from the tabs, so tab positions and page numbers part from the
    // third tab on: tab 4 leads to page 5.
    EXPECT_EQ(screen().tab_pages(), (std::vector<int>{0, 1, 3, 4, 5}));
}

TEST_F(HangarScreenTest, MissionFiltersShowTheirSheets) {
    screen().open_missions();
    hangar().mission_filter = "all";
    ASSERT_EQ(screen().page_count(), 3);
    // The filter and sheet are written straight into the hangar; the screen works out its sheets
    // from them on the next call.
    hangar().sheet = 2;
    EXPECT_EQ(screen().sheet_size(), 8);
    // Card numbers are local to the sheet: with eight cards on each, card 7 of sheet 2 is the 24th
    // mission in the list.
    EXPECT_EQ(MissionPage::mission_on_card(*game().hangar, 7)->id, "team_sweep");
    for (const auto& [filter, label] : MissionBoard::FILTERS) {
        hangar().mission_filter = std::string(filter);
        // Sheet 2, left over from the checks above, would lie past the end of a shorter list such
        // as "gates", which has one sheet.
        hangar().sheet = 0;
        EXPECT_GE(screen().sheet_size(), 1) << filter;
        EXPECT_LE(screen().sheet_size(), 8) << filter;
        expect_apart_inside(targets(), std::string("missions ") + std::string(filter));
    }
    hangar().mission_filter = "gates";
    EXPECT_EQ(screen().page_count(), 1);
    EXPECT_EQ(screen().sheet_size(), 4);
}

TEST_F(HangarScreenTest, AFilteredCardButtonClaimsItsOwnMissionThroughActivation) {
    screen().open_missions();
    hangar().mission_filter = "gates";
    // Setting the counter by hand makes the mission claimable without playing a gate.
    hangar().counters["alpha_gates"] = 1;
    // Ties the plain index below to the second card's button, so a change in target order stops
    // the test here instead of pressing something else.
    ASSERT_EQ(index_of(Screen_::action_rect(Screen_::MISSIONS, 1)), 1);
    screen().activate(1);
    // The button has to go through the filtered list to find its mission. The second check shows
    // that the claim did not land on another one.
    EXPECT_EQ(hangar().claimed.at("alpha_runner"), 1);
    EXPECT_EQ(hangar().claimed.at("route"), 0);
}

TEST_F(HangarScreenTest, ClaimAllIsATargetOnlyWhileABatchIsReadyAndKeepsTheFocusInTheList) {
    screen().open_missions();
    EXPECT_EQ(index_of(Screen_::CLAIM_ALL), -1);
    // A counter far beyond the goals makes kill missions ready, which brings up the batch button.
    hangar().counters["kills"] = 1000000;
    const int claim_all = index_of(Screen_::CLAIM_ALL);
    ASSERT_GE(claim_all, 0);
    const std::int64_t wallet = game().cosmetics->wallet;
    // Claiming everything removes the pressed button from the targets and can shift the ones after
    // it. The focus handed back must therefore be valid for the new, shorter list, which is why
    // targets() is asked again below.
    const std::optional<int> focus = screen().activate(claim_all);
    EXPECT_GT(game().cosmetics->wallet, wallet);
    EXPECT_EQ(hangar().claim_summary().count, 0);
    EXPECT_EQ(index_of(Screen_::CLAIM_ALL), -1);
    ASSERT_TRUE(focus.has_value());
    EXPECT_LT(*focus, static_cast<int>(targets().size()));
}

TEST_F(HangarScreenTest, SuppliesAndPetsPagesKeepTheirSheetsAndLayoutUnderEveryFilter) {
    screen().open();
    hangar().page = Screen_::SUPPLIES;
    EXPECT_EQ(screen().page_count(), 2);
    EXPECT_EQ(screen().sheet_size(), 8);
    for (const auto& [filter, label] : Supplies::FILTERS) {
        game().supplies->filter = std::string(filter);
        // Each pass ends on the pets page, so the supplies page has to be set again here.
        hangar().page = Screen_::SUPPLIES;
        expect_apart_inside(targets(), std::string("supplies ") + std::string(filter));
        hangar().page = Screen_::PETS;
        // The supplies filter must not reach the pets page, which keeps one sheet of three cards
        // under each filter.
        EXPECT_EQ(screen().page_count(), 1) << filter;
        EXPECT_EQ(screen().sheet_size(), 3) << filter;
        expect_apart_inside(targets(), std::string("pets ") + std::string(filter));
    }
}

TEST_F(HangarScreenTest, BuyPackRestocksWithoutChangingTheSelection) {
    // Money and level are raised first so that neither can refuse the purchase, and the stock of 5
    // makes the pack button a target. All of this has to be in place before the index is looked
    // up.
    game().cosmetics->award(5000);
    game().cosmetics->record_level(30);
    game().supplies->stock["mcb25"] = 5;
    screen().open();
    hangar().page = Screen_::SUPPLIES;
    const int pack = index_of(Screen_::pack_rect(Screen_::SUPPLIES, 1));
    ASSERT_GE(pack, 0) << "mcb25 is the second card and has stock";
    screen().activate(pack);
    // One pack adds 200 rounds to the 5 in stock. The selected ammunition stays as it was, so
    // restocking is not the same as choosing.
    EXPECT_EQ(game().supplies->stock["mcb25"], 205);
    EXPECT_EQ(game().supplies->selected["ammo"], "lcb10");
}

TEST_F(HangarScreenTest, SheetTurnsWrapAndTabsResetTheSheetAndFocus) {
    screen().open();
    hangar().page = Screen_::EQUIPMENT;
    ASSERT_EQ(screen().page_count(), 3);
    // value_or(-1) turns a missing focus into an ordinary mismatch with 0 instead of an exception.
    EXPECT_EQ(screen().activate(index_of(Screen_::PREVIOUS)).value_or(-1), 0);
    EXPECT_EQ(hangar().sheet, 2) << "back from the first sheet wraps to the last";
    screen().activate(index_of(Screen_::NEXT));
    EXPECT_EQ(hangar().sheet, 0) << "on from the last sheet wraps to the first";
    // Starting from sheet 1 makes the reset visible; from sheet 0 the check below would prove
    // nothing.
    hangar().sheet = 1;
    EXPECT_EQ(screen().activate(index_of(Screen_::tab_rect(4))).value_or(-1), 0);
    EXPECT_EQ(hangar().page, Screen_::WING);
    EXPECT_EQ(hangar().sheet, 0);
    EXPECT_EQ(index_of(Screen_::NEXT), -1) << "the wing page has no sheets to turn";
    screen().activate(index_of(Screen_::BACK));
    EXPECT_EQ(game().state, Screen::menu);
    // An index beyond the targets hands back no focus at all.
    EXPECT_FALSE(screen().activate(999).has_value());
}

TEST_F(HangarScreenTest, TabBumpersWrapThroughPagesAndMissionFilters) {
    screen().open();
    // One step back from the first tab wraps to the last. The focus goes to that tab's own button,
    // unlike a press on a tab, which gives target 0.
    const std::optional<int> focus = screen().bump(-1);
    EXPECT_EQ(hangar().page, Screen_::WING);
    ASSERT_TRUE(focus.has_value());
    EXPECT_EQ(targets()[static_cast<std::size_t>(*focus)], Screen_::tab_rect(4));
    screen().open_missions();
    // The mission page has no tabs, so the same call steps through its filters; starting on the
    // last one tests the wrap to the first.
    hangar().mission_filter = MissionBoard::FILTERS.back().first;
    screen().bump(1);
    EXPECT_EQ(hangar().mission_filter, MissionBoard::FILTERS.front().first);
}

TEST_F(HangarScreenTest, ThePointerTakesInspectionFromTheFocusAndAKeyGivesItBack) {
    screen().open();
    hangar().page = Screen_::EQUIPMENT;
    const std::int64_t wallet = game().cosmetics->wallet;
    InputEvent hover{MouseMotionEvent{.position = Screen_::card(Screen_::EQUIPMENT, 5).center()}};
    screen().track_inspection(hover);
    // The focus passed in is 0, so an answer of 5 can only come from the pointer.
    EXPECT_EQ(screen().equipment_inspection_index(0), 5) << "gen_engine under the pointer";
    // A press with no particular key is enough to hand inspection back to the focus, which is then
    // the 2 passed in below.
    InputEvent key{KeyEvent{.pressed = true}};
    screen().track_inspection(key);
    EXPECT_EQ(screen().equipment_inspection_index(2), 2) << "the focused card's button";
    EXPECT_EQ(game().cosmetics->wallet, wallet);
    EXPECT_EQ(hangar().equipped.at("generator"), "gen_stock") << "inspecting never equips";
}

// The home hub leaves its own focus behind; in the hangar it would name some other card.
TEST_F(HangarScreenTest, OpeningAndClickingATabPutTheFocusOnTheFirstTarget) {
    ASSERT_NE(game().prefs, nullptr);
    // A reference into the preferences, so each check below sees what the screen has just written.
    int& focus = game().prefs->focus.nav_index;
    focus = 4;
    screen().open();
    EXPECT_EQ(focus, 0) << "open";
    focus = 4;
    // Goes through the player's input path rather than activate(), so the pointer really ends up
    // on the tab.
    PlayerInput::click(player_input_links(game()), Screen_::tab_rect(1).center());
    ASSERT_EQ(hangar().page, Screen_::EQUIPMENT);
    EXPECT_EQ(focus, 0) << "a clicked tab";
    EXPECT_EQ(screen().equipment_inspection_index(focus), 0)
        << "with the pointer on the tab the first card is inspected";
}

TEST_F(HangarScreenTest, TheWingPageLeadsWithTheWingTargetsAndItsNameButtonOpensTheDialog) {
    screen().open();
    hangar().page = Screen_::WING;
    const std::vector<Rect2> list = targets();
    const std::array<Rect2, 6> wing = Crew::wing_targets();
    // Keeps list[i] in range below and requires at least one further target after the wing's own.
    ASSERT_GT(list.size(), wing.size());
    for (std::size_t i = 0; i < wing.size(); ++i) EXPECT_EQ(list[i], wing[i]) << i;
    // Because the wing targets come first, Crew's own index works as a screen index with no
    // offset.
    screen().activate(Crew::NAME_TARGET);
    ASSERT_NE(game().fleet_name_dialog, nullptr);
    EXPECT_TRUE(game().fleet_name_dialog->is_open());
}

// Every page drawn once, saved for a look under build/captures.
TEST_F(HangarScreenTest, EveryPageDrawsOverTheBackdrop) {
    for (const int page : {0, 1, 2, 3, 4, 5}) {
        // Reopened for each page, after which the page number is written directly. That also
        // reaches page 2, which has no tab.
        screen().open();
        hangar().page = page;
        const art_canvas::Picture shown = frame();
        EXPECT_EQ(save_last_frame("hangar_page_" + std::to_string(page)), 0) << page;
        EXPECT_NE(shown.at(100, 60), shown.at(20, 20))
            << "the frame's header covers the backdrop on page " << page;
    }
}
