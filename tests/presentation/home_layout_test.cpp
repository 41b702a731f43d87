// The home hub's controls: their layout, the focus list, the mission feed and the model picker.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/game_fixture.hpp"
#include "core/main.hpp"
#include "input/settings_cog.hpp"
#include "presentation/home_hub.hpp"
#include "presentation/screen_table.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"

namespace {
using HomeLayout = GameFixture;
using Home = HomeHub::Id;

// The feed's claim buttons and CLAIM ALL that are there now, in focus order.
std::vector<Rect2> feed_targets(const Main& g) {
    // Rebuilt from the live hub on each call, so the result follows the hangar's counters at that
    // moment. The Ids are walked in focus order because callers compare the whole vector, order
    // included.
    std::vector<Rect2> targets;
    for (const Home claim : {Home::claim_0, Home::claim_1, Home::claim_2, Home::claim_all})
        if (HomeHub::control(claim).present(g.screens->home_hub())) targets.push_back(HomeHub::rect(claim));
    return targets;
}

// Every control of the hub's table that has a rectangle, named by its row.
std::vector<std::pair<std::string, Rect2>> every_hub_control() {
    std::vector<std::pair<std::string, Rect2>> controls;
    // A row without a width has no place on the canvas and is left out. The others carry their
    // enum number, so a failure message points at the row of the table to look at.
    for (const HomeHub::Control& control : HomeHub::CONTROLS)
        if (control.rect.w > 0)
            controls.emplace_back("row " + std::to_string(static_cast<int>(control.id)), control.rect);
    return controls;
}

// Every mission's counter at its goal: one batch of each is ready.
void complete_every_mission(Main& g) {
    // Each counter is set to the goal rather than raised by it, so whatever it held before does
    // not matter.
    for (const MissionDefinition& mission : Hangar::MISSIONS)
        g.hangar->counters[std::string(mission.counter)] = mission.goal;
}

TEST_F(HomeLayout, NoTwoControlsOverlapAndAllLieInsideTheCanvas) {
    const auto controls = every_hub_control();
    // A new placed row in the table has to raise this count. The check also keeps the loops below
    // from passing on an empty list.
    ASSERT_EQ(controls.size(), 32u) << "every row but the H key has a place on the hub";
    const Rect2 canvas{0, 0, Main::W, Main::H};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(canvas.encloses(controls[i].second)) << controls[i].first;
        // Starting at i + 1 tests each pair once and never a control against itself: 32 controls
        // give 32 * 31 / 2 = 496 pairs.
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i].second.intersects(controls[j].second))
                << controls[i].first << " overlaps " << controls[j].first;
    }
    EXPECT_EQ(HomeHub::rect(Home::options), SettingsCog::HOME_OPTIONS_RECT)
        << "the settings button stands in its place";
}

TEST_F(HomeLayout, ModelTilesFormThreeColumnsAndTwoRows) {
    // Columns stand 104 apart (98 wide and a gap of 6), rows 66 apart (58 high and a gap of 8).
    // Tile 2 ends the first row at 946 + 2 * 104 = 1154; tile 4 is the middle of the second row,
    // at 946 + 104 = 1050 and 304 + 66 = 370.
    EXPECT_EQ(HomeHub::rect(Home::model_0), Rect2(946, 304, 98, 58));
    EXPECT_EQ(HomeHub::rect(Home::model_2), Rect2(1154, 304, 98, 58));
    EXPECT_EQ(HomeHub::rect(Home::model_4), Rect2(1050, 370, 98, 58));
}

TEST_F(HomeLayout, FocusListOfAFreshHubStartsOnPlay) {
    const std::vector<Rect2> targets = game().screens->home_hub().targets();
    // This must be an ASSERT, since the lines below index up to 25. The fixed controls take 0 to
    // 22, settings 23, the Play header 24 and the chart 25.
    ASSERT_EQ(targets.size(), 26u) << "23 fixed controls, settings, Play header and chart";
    EXPECT_EQ(targets[0], HomeHub::rect(Home::play_card));
    EXPECT_EQ(targets[7], HomeHub::rect(Home::name));
    EXPECT_EQ(targets[9], HomeHub::model_rect(1));
    EXPECT_EQ(targets[22], HomeHub::rect(Home::missions));
    EXPECT_EQ(targets[23], HomeHub::rect(Home::options));
    EXPECT_EQ(targets[25], HomeHub::rect(Home::chart));
}

TEST_F(HomeLayout, FocusListGrowsWithClaimsAndACheckpoint) {
    Main& g = game();
    complete_every_mission(g);
    // A saved room is enough to count as a checkpoint here, and it is what adds the new_endless
    // target at the end.
    g.resume_data = Value(Value::Dictionary{{"room", Value(std::int64_t{3})}});
    const std::vector<Rect2> targets = g.screens->home_hub().targets();
    // The 26 targets of a fresh hub, three claim buttons, CLAIM ALL and new_endless make 31.
    ASSERT_EQ(targets.size(), 31u);
    // The claims go in right after the missions control at 22, filling 23 to 25. Together with
    // CLAIM ALL at 26 they push settings from 23 to 27.
    for (int row = 0; row < HomeHub::FEED_ROWS; ++row)
        EXPECT_EQ(targets[23 + row], HomeHub::feed_claim_rect(row));
    EXPECT_EQ(targets[26], HomeHub::rect(Home::claim_all));
    EXPECT_EQ(targets[27], HomeHub::rect(Home::options)) << "settings follows the feed";
    EXPECT_EQ(targets.back(), HomeHub::rect(Home::new_endless));
}

TEST_F(HomeLayout, FeedShowsTheMissionsClosestToAClaimFirst) {
    Main& g = game();
    // The numbers are picked so that the share of the goal decides: 3 of 3 beats 6 of 12, while
    // sorting by the bare counters would put the rocketeer first.
    g.hangar->counters["rocket_kills"] = 6;  // Rocketeer half way: 6 of 12
    g.hangar->counters["banks"] = 3;         // Bring it home complete: 3 of 3
    const std::vector<int> feed = g.screens->home_hub().feed_missions();
    // The list ranks all the missions, not just the rows the feed has room for, so its length is
    // that of the mission table.
    ASSERT_EQ(feed.size(), Hangar::MISSIONS.size());
    EXPECT_EQ(Hangar::MISSIONS[static_cast<std::size_t>(feed[0])].id, "safe_extraction");
    EXPECT_EQ(Hangar::MISSIONS[static_cast<std::size_t>(feed[1])].id, "rocketeer");
    // One ready mission is already enough for CLAIM ALL to appear. The parentheses around the
    // expected vector keep the macro from splitting it at the comma between the braces.
    EXPECT_EQ(feed_targets(g),
              (std::vector<Rect2>{HomeHub::feed_claim_rect(0), HomeHub::rect(Home::claim_all)}))
        << "only the complete row gets a claim button";
}

TEST_F(HomeLayout, ClaimingTheFirstFeedRowPaysExactlyItsReward) {
    Main& g = game();
    complete_every_mission(g);
    // The mission, the wallet and the ready count are all read before the claim, because claiming
    // changes the counters that the feed is ordered by.
    const int first = g.screens->home_hub().feed_missions().front();
    const std::int64_t wallet = g.cosmetics->wallet;
    const std::int64_t ready = g.hangar->claim_summary().count;
    // Runs the action stored in the control table, so the link from the button to its feed row is
    // tested along with the payout.
    HomeHub::control(Home::claim_0).action(g.screens->home_hub());
    EXPECT_EQ(g.cosmetics->wallet, wallet + Hangar::MISSIONS[static_cast<std::size_t>(first)].reward);
    // Every mission had exactly one batch ready, so one claim lowers the count by one and leaves
    // the others waiting.
    EXPECT_EQ(g.hangar->claim_summary().count, ready - 1);
}

TEST_F(HomeLayout, ClaimPulseBreathesOverItsPeriod) {
    // The samples lie at the start, half, end and quarter of a 2.4 period: the pulse rises from 0
    // to 1 in the first half, passing 0.5 midway, and is back at 0 at the end.
    EXPECT_NEAR(HomeHub::claim_pulse(0.0), 0.0, 1e-9);
    EXPECT_NEAR(HomeHub::claim_pulse(1.2), 1.0, 1e-9);
    EXPECT_NEAR(HomeHub::claim_pulse(2.4), 0.0, 1e-9);
    EXPECT_NEAR(HomeHub::claim_pulse(0.6), 0.5, 1e-9);
}

TEST_F(HomeLayout, SelectingModelsChangesNeitherWalletNorShip) {
    Main& g = game();
    const std::int64_t wallet = g.cosmetics->wallet;
    const double speed = g.ship.move_speed;
    // Locked models are tried as well. A refusal must leave wallet and speed as untouched as a
    // successful choice does, hence the checks inside the loop.
    for (int i = 0; i < HomeHub::MODEL_COUNT; ++i) {
        g.screens->home_hub().select_model(i);
        EXPECT_EQ(g.cosmetics->wallet, wallet) << "model " << i;
        EXPECT_DOUBLE_EQ(g.ship.move_speed, speed) << "model " << i;
    }
    EXPECT_DOUBLE_EQ(Ship::RADIUS, 15.0);
    // The models are tried in rising order, and a refused one does not replace the choice before
    // it.
    EXPECT_EQ(g.cosmetics->model_id, "diamond") << "the last unlocked model stays selected";
}

TEST_F(HomeLayout, ALockedModelIsRefusedWithItsRequirement) {
    Main& g = game();
    g.screens->home_hub().select_model(2);  // orb
    EXPECT_EQ(g.cosmetics->model_id, "runner");
    // Only the requirement is looked for within the notice, so the wording around it may change.
    EXPECT_NE(g.cosmetics->notice().find("Defeat 100 enemies"), std::string::npos) << g.cosmetics->notice();
    // The six tiles are 0 to 5, so 6 is the first index past the end and -1 the one before the
    // start. Both must be ignored without changing the choice.
    g.screens->home_hub().select_model(6);
    g.screens->home_hub().select_model(-1);
    EXPECT_EQ(g.cosmetics->model_id, "runner") << "no model outside the picker";
}
}  // namespace
