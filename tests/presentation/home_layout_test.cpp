// The home hub's controls: their layout, the focus list, the mission feed and the model picker.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/game_fixture.hpp"
#include "core/main.hpp"
#include "input/settings_cog.hpp"
#include "presentation/home_hub.hpp"
#include "progression/cosmetics.hpp"
#include "progression/hangar.hpp"

namespace {
using HomeLayout = GameFixture;

std::vector<std::pair<std::string, Rect2>> every_hub_control(const Main& g) {
    std::vector<std::pair<std::string, Rect2>> controls = {
        {"hangar", Main::HOME_HANGAR_RECT},       {"star map", Main::HOME_STAR_MAP_RECT},
        {"duel", Main::HOME_DUEL_RECT},           {"crew", Main::HOME_CREW_RECT},
        {"missions", Main::HOME_MISSIONS_RECT},   {"shop", Main::HOME_SHOP_RECT},
        {"inventory", Main::HOME_INVENTORY_RECT}, {"profile", Main::HOME_PROFILE_RECT},
        {"pilot card", Main::HOME_PILOT_RECT},    {"class", Main::HOME_CLASS_RECT},
        {"name", Main::HOME_NAME_RECT},           {"play header", Main::HOME_PLAY_HEADER_RECT},
        {"normal", Main::HOME_NORMAL_RECT},       {"nightmare", Main::HOME_NIGHTMARE_RECT},
        {"play card", Main::HOME_VAULT_RECT},     {"six sectors", Main::HOME_SIX_RECT},
        {"co-op", Main::HOME_COOP_RECT},          {"gates", Main::HOME_GATES_RECT},
        {"new endless", Main::HOME_NEW_RECT},     {"settings", Main::HOME_OPTIONS_RECT},
        {"update", Main::HOME_UPDATE_RECT},       {"chart", HomeHub::CHART},
        {"claim all", HomeHub::FEED_ALL},
    };
    for (int i = 0; i < Main::HOME_MODEL_COUNT; ++i)
        controls.emplace_back("model " + std::to_string(i), g.home_model_rect(i));
    for (int i = 0; i < HomeHub::FEED_ROWS; ++i)
        controls.emplace_back("feed claim " + std::to_string(i), HomeHub::feed_claim_rect(i));
    return controls;
}

// Every mission's counter at its goal: one batch of each is ready.
void complete_every_mission(Main& g) {
    for (const MissionDefinition& mission : Hangar::MISSIONS)
        g.hangar->counters[std::string(mission.counter)] = mission.goal;
}

TEST_F(HomeLayout, NoTwoControlsOverlapAndAllLieInsideTheCanvas) {
    const auto controls = every_hub_control(game());
    const Rect2 canvas{0, 0, Main::W, Main::H};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(canvas.encloses(controls[i].second)) << controls[i].first;
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i].second.intersects(controls[j].second))
                << controls[i].first << " overlaps " << controls[j].first;
    }
    EXPECT_EQ(Main::HOME_OPTIONS_RECT, SettingsCog::HOME_OPTIONS_RECT)
        << "the settings button stands in its place";
}

TEST_F(HomeLayout, ModelTilesFormThreeColumnsAndTwoRows) {
    const Main& g = game();
    EXPECT_EQ(g.home_model_rect(0), Rect2(946, 304, 98, 58));
    EXPECT_EQ(g.home_model_rect(2), Rect2(1154, 304, 98, 58));
    EXPECT_EQ(g.home_model_rect(4), Rect2(1050, 370, 98, 58));
}

TEST_F(HomeLayout, FocusListOfAFreshHubStartsOnPlay) {
    const std::vector<Rect2> targets = game().home_targets();
    ASSERT_EQ(targets.size(), 26u) << "23 fixed controls, settings, Play header and chart";
    EXPECT_EQ(targets[0], Main::HOME_VAULT_RECT);
    EXPECT_EQ(targets[7], Main::HOME_NAME_RECT);
    EXPECT_EQ(targets[9], game().home_model_rect(1));
    EXPECT_EQ(targets[22], Main::HOME_MISSIONS_RECT);
    EXPECT_EQ(targets[23], Main::HOME_OPTIONS_RECT);
    EXPECT_EQ(targets[25], HomeHub::CHART);
}

TEST_F(HomeLayout, FocusListGrowsWithClaimsAndACheckpoint) {
    Main& g = game();
    complete_every_mission(g);
    g.resume_data = Value(Value::Dictionary{{"room", Value(std::int64_t{3})}});
    const std::vector<Rect2> targets = g.home_targets();
    ASSERT_EQ(targets.size(), 31u);
    for (int row = 0; row < HomeHub::FEED_ROWS; ++row)
        EXPECT_EQ(targets[23 + row], HomeHub::feed_claim_rect(row));
    EXPECT_EQ(targets[26], HomeHub::FEED_ALL);
    EXPECT_EQ(targets[27], Main::HOME_OPTIONS_RECT) << "settings follows the feed";
    EXPECT_EQ(targets.back(), Main::HOME_NEW_RECT);
}

TEST_F(HomeLayout, FeedShowsTheMissionsClosestToAClaimFirst) {
    Main& g = game();
    g.hangar->counters["rocket_kills"] = 6;  // Rocketeer half way: 6 of 12
    g.hangar->counters["banks"] = 3;         // Bring it home complete: 3 of 3
    const std::vector<int> feed = HomeHub::feed_missions(g);
    ASSERT_EQ(feed.size(), Hangar::MISSIONS.size());
    EXPECT_EQ(Hangar::MISSIONS[static_cast<std::size_t>(feed[0])].id, "safe_extraction");
    EXPECT_EQ(Hangar::MISSIONS[static_cast<std::size_t>(feed[1])].id, "rocketeer");
    EXPECT_EQ(HomeHub::feed_targets(g), (std::vector<Rect2>{HomeHub::feed_claim_rect(0), HomeHub::FEED_ALL}))
        << "only the complete row gets a claim button";
}

TEST_F(HomeLayout, ClaimingTheFirstFeedRowPaysExactlyItsReward) {
    Main& g = game();
    complete_every_mission(g);
    const int first = HomeHub::feed_missions(g).front();
    const std::int64_t wallet = g.cosmetics->wallet;
    const std::int64_t ready = g.hangar->claim_summary().count;
    HomeHub::feed_activate(g, HomeHub::feed_claim_rect(0));
    EXPECT_EQ(g.cosmetics->wallet, wallet + Hangar::MISSIONS[static_cast<std::size_t>(first)].reward);
    EXPECT_EQ(g.hangar->claim_summary().count, ready - 1);
}

TEST_F(HomeLayout, ClaimPulseBreathesOverItsPeriod) {
    EXPECT_NEAR(HomeHub::claim_pulse(0.0), 0.0, 1e-9);
    EXPECT_NEAR(HomeHub::claim_pulse(1.2), 1.0, 1e-9);
    EXPECT_NEAR(HomeHub::claim_pulse(2.4), 0.0, 1e-9);
    EXPECT_NEAR(HomeHub::claim_pulse(0.6), 0.5, 1e-9);
}

TEST_F(HomeLayout, SelectingModelsChangesNeitherWalletNorShip) {
    Main& g = game();
    const std::int64_t wallet = g.cosmetics->wallet;
    const double speed = g.ship.move_speed;
    for (int i = 0; i < Main::HOME_MODEL_COUNT; ++i) {
        g.select_home_model(i);
        EXPECT_EQ(g.cosmetics->wallet, wallet) << "model " << i;
        EXPECT_DOUBLE_EQ(g.ship.move_speed, speed) << "model " << i;
    }
    EXPECT_DOUBLE_EQ(Ship::RADIUS, 15.0);
    EXPECT_EQ(g.cosmetics->model_id, "diamond") << "the last unlocked model stays selected";
}

TEST_F(HomeLayout, ALockedModelIsRefusedWithItsRequirement) {
    Main& g = game();
    g.select_home_model(2);  // orb
    EXPECT_EQ(g.cosmetics->model_id, "runner");
    EXPECT_NE(g.cosmetics->notice().find("Defeat 100 enemies"), std::string::npos) << g.cosmetics->notice();
    g.select_home_model(6);
    g.select_home_model(-1);
    EXPECT_EQ(g.cosmetics->model_id, "runner") << "no model outside the picker";
}
}  // namespace
