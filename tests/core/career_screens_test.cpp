// The skills screen's and the mission page's controls act on the right skill, branch and
// mission, and say why when they refuse.

#include "core/screen_links.hpp"
#include "fixtures/unsavable_career.hpp"
#include "game_fixture.hpp"
#include "input/preferences.hpp"
#include "online/leaderboard.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/screen_table.hpp"
#include "presentation/skills_screen.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "progression/mission_board.hpp"
#include "progression/pilot_career.hpp"
#include "progression/pilot_skills.hpp"

namespace {
using CareerScreens = GameFixture;
using SkillId = SkillsScreen::Id;

// The skills screen as the game object wires it; it keeps nothing of its own between presses.
SkillsScreen skills_of(Main& g) { return SkillsScreen(ScreenLinks::skills(g)); }
// Each press builds a new screen, so the armed reset and the chosen branch reach the next press
// only through the game object's leaderboard.
void press(Main& g, SkillId id) { skills_of(g).activate(static_cast<int>(id)); }
}  // namespace

// Takes the reset through arming, disarming and confirming. The armed flag has to go off both when
// another control is used and when the reset is carried out, or a later single press would reset
// without asking.
TEST_F(CareerScreens, TheResetAsksOnceBeforeItResetsAndAnyOtherControlDisarmsIt) {
    Main& g = game();
    g.pilot->skills.set("points", Value(1));
    g.pilot->skills.set("spent_logs", Value(30));
    // This is exactly what the reset costs: the wallet still holds 1000 after the first press and
    // 0 after the confirmed one.
    g.cosmetics->wallet = 1000;
    press(g, SkillId::invest_0);
    ASSERT_EQ(PilotSkills::unused(*g.pilot), 0);
    press(g, SkillId::reset);
    EXPECT_TRUE(g.leaderboard->skill_reset_armed);
    EXPECT_EQ(g.cosmetics->wallet, 1000) << "the first press only arms";
    // The branch switch does its own work as well as disarming, so the reset has to be pressed
    // twice again below.
    press(g, SkillId::branch_1);
    EXPECT_FALSE(g.leaderboard->skill_reset_armed);
    EXPECT_EQ(g.leaderboard->skill_branch, 1);
    press(g, SkillId::reset);
    press(g, SkillId::reset);
    EXPECT_FALSE(g.leaderboard->skill_reset_armed);
    EXPECT_EQ(g.cosmetics->wallet, 0);
    // The point that invest_0 used up is free again: unused goes from 0 back to 1.
    EXPECT_EQ(PilotSkills::unused(*g.pilot), 1);
}

TEST_F(CareerScreens, InvestActsOnTheBranchShownAndRefusalsSayWhy) {
    Main& g = game();
    g.pilot->skills.set("points", Value(1));
    g.pilot->skills.set("spent_logs", Value(30));
    // The branch comes first, because invest_0 names a place on the branch shown and not a fixed
    // skill; here it is payload_tuning.
    press(g, SkillId::branch_2);
    press(g, SkillId::invest_0);
    EXPECT_EQ(PilotSkills::rank(*g.pilot->skills.get("ranks"), "payload_tuning"), 1);
    // Each reason shows on the skills screen itself, under its title.
    press(g, SkillId::invest_1);
    // The only point went into payload_tuning, so this second investment is refused. The line is
    // read through a new screen, which shows that the reason is kept outside the screen that
    // refused.
    EXPECT_EQ(skills_of(g).status_line(), SkillsScreen::INVEST_REFUSED);
    press(g, SkillId::buy_logs);
    EXPECT_EQ(skills_of(g).status_line(), SkillsScreen::BUY_REFUSED);
    press(g, SkillId::research);
    EXPECT_EQ(skills_of(g).status_line(), SkillsScreen::RESEARCH_REFUSED);
    g.prefs->advance_notice(10);
    EXPECT_EQ(skills_of(g).status_line(), "") << "the reason fades with the notice";
    press(g, SkillId::profile);
    EXPECT_EQ(g.leaderboard->tab, Leaderboard::PROFILE_TAB);
}

TEST_F(CareerScreens, TheSkillsScreenWarnsOnlyOfItsOwnFailedSave) {
    Main& g = game();
    g.leaderboard->open_profile();
    ASSERT_FALSE(g.leaderboard->status.empty()) << "the own profile's footer text";
    // The tab is set directly, which leaves the profile's text in the leaderboard's status. The
    // blank line below therefore shows that the skills screen does not simply repeat that field.
    g.leaderboard->tab = Leaderboard::SKILLS_TAB;
    EXPECT_EQ(skills_of(g).status_line(), "") << "the profile's footer is no warning here";

    // Has to be in place before the press and lasts to the end of the test, so the purchase meets
    // a save that fails.
    const UnsavableCareer unsavable(g);
    // Enough for the logs, so the press gets past the price and reports SAVE_FAILED instead of
    // BUY_REFUSED.
    g.cosmetics->wallet = 200;
    press(g, SkillId::buy_logs);
    EXPECT_EQ(skills_of(g).status_line(), PilotSkills::SAVE_FAILED);
}

TEST_F(CareerScreens, AFilteredMissionCardClaimsItsOwnMission) {
    Main& g = game();
    HangarScreen& screen = g.screens->hangar_screen();
    screen.open_missions();
    g.hangar->mission_filter = "gates";
    g.hangar->counters["alpha_gates"] = 1;
    using Hangar = HangarScreen;
    // Cards are numbered by place from 0, so card_1 is the second one shown. Under the gates
    // filter that is alpha_runner, and the claim has to follow the filtered list.
    const Hangar::Control& second = Hangar::Control::of(Hangar::CONTROLS, Hangar::Id::card_1);
    ASSERT_TRUE(second.present(screen));
    second.action(screen);
    EXPECT_EQ(g.hangar->claimed.at("alpha_runner"), 1);
    EXPECT_EQ(g.hangar->claimed.at("route"), 0);
    // Four cards fill card_0 to card_3, so card_4 is the first place left without one.
    EXPECT_FALSE(Hangar::Control::of(Hangar::CONTROLS, Hangar::Id::card_4).present(screen))
        << "the gates filter has four cards";
    Hangar::Control::of(Hangar::CONTROLS, Hangar::Id::mission_filter_2).action(screen);
    EXPECT_EQ(g.hangar->mission_filter, "aliens");
}
