// The web tooling's arranged screens, made at start-up from their switches alone.

#include <gtest/gtest.h>

#include "core/game_fixture.hpp"
#include "world/run_save.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"
#include "sectors/star_map.hpp"

namespace {
// The hangar page number that the mission arrangement must open on.
constexpr int MISSIONS_PAGE = 2;

using QaArrangementsTest = GameFixture;

TEST_F(QaArrangementsTest, BankChartBanksFourRunsAndGoesHome) {
    // Replaces the game that set-up had already made, so references are taken only after this
    // call.
    start({"--bank-chart-ui-qa"});
    Main& g = game();
    EXPECT_EQ(g.state, Screen::menu);
    EXPECT_EQ(g.run_save->banked.size(), 4u);
    EXPECT_EQ(g.star_map->selected, 2);
    EXPECT_EQ(g.hangar->counters["kills"], 95);
}

TEST_F(QaArrangementsTest, HomeDropsTheSavedAndBankedRuns) {
    // Both switches are given so that there is something to remove: the first alone leaves four
    // banked runs. The home arrangement must win and clear the stored copy as well as the loaded
    // one, or the runs could come back.
    start({"--bank-chart-ui-qa", "--home-ui-qa"});
    Main& g = game();
    EXPECT_EQ(g.state, Screen::menu);
    EXPECT_EQ(g.run_save->banked.size(), 0u);
    EXPECT_EQ(g.resume_data.size(), 0u);
    EXPECT_EQ(g.run_save->memory_data.size(), 0u);
}

TEST_F(QaArrangementsTest, MissionsPageOnlyUnderTheWebSwitch) {
    start({"--web-qa", "--mission-ui-qa"});
    Main& g = game();
    EXPECT_EQ(g.state, Screen::hangar);
    EXPECT_EQ(g.hangar->page, MISSIONS_PAGE);
    EXPECT_EQ(g.cosmetics->wallet, 1000);
    EXPECT_EQ(g.cosmetics->lifetime, 1000);
    EXPECT_EQ(g.hangar->counters["kills"], 95);
    EXPECT_EQ(g.hangar->counters["gates"], 1);
    EXPECT_EQ(g.hangar->claimed, MissionBoard::default_claimed());
    EXPECT_EQ(g.selected_difficulty, "normal");

    // The same switch without the web switch must change nothing, so the game starts at the menu
    // with an empty wallet. This start destroys the game behind `g`, hence the new `game()` calls.
    start({"--mission-ui-qa"});
    EXPECT_EQ(game().state, Screen::menu);
    EXPECT_EQ(game().cosmetics->wallet, 0);
}

TEST_F(QaArrangementsTest, NightmareHome) {
    start({"--nightmare-qa"});
    EXPECT_EQ(game().state, Screen::menu);
    EXPECT_EQ(game().selected_difficulty, "nightmare");
}

TEST_F(QaArrangementsTest, ClearedEndsWithAndWithoutTheRecapBanner) {
    struct Case {
        std::vector<std::string> switches;
        std::string banner;
        std::string state;
    };
    const std::vector<Case> cases = {
        {{"--upgrade-bank-qa"}, "", "playing"},
        {{"--recap-ui-qa"}, "LEVEL CLEAR / +148 SHARDS / CONTINUE WHEN READY", "playing"},
        {{"--recap-ui-qa", "--recap-upgrades"}, "LEVEL CLEAR / +148 SHARDS / CONTINUE WHEN READY", "upgrade"},
    };
    for (const Case& c : cases) {
        // The last switch tells the three cases apart, so it labels their failures.
        SCOPED_TRACE(c.switches.back());
        start(c.switches);
        Main& g = game();
        EXPECT_EQ(screen_name(g.state), c.state);
        EXPECT_TRUE(g.room_cleared());
        EXPECT_TRUE(g.run.clear_announced);
        EXPECT_TRUE(g.run.level_paid);
        EXPECT_EQ(g.run.player_level, 7);
        EXPECT_EQ(g.run.pending_upgrades, 3);
        // Banner text counts only while its time is running; text left over after that is treated
        // as no banner.
        EXPECT_EQ(g.banner_time > 0.0 ? g.banner : "", c.banner);
    }
}
}  // namespace
