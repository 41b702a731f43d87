// The game's leaderboard client against a real vesk-host on loopback, on both storage
// engines: joining publishes the pilot and brings back its rank badge and registration time,
// a second upload within the host's write interval is held back by its Retry-After, and an
// upload under another key is refused without touching the career.

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "core/main.hpp"
#include "core/online_links.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "online/leaderboard.hpp"
#include "platform/json.hpp"
#include "progression/pilot_career.hpp"
#include "server/game_beside_host.hpp"

using namespace host_test;

namespace {
class LeaderboardHostTest : public ::testing::TestWithParam<std::string>, protected GameBesideHost {
protected:
    void SetUp() override {
        ASSERT_TRUE(start_host_and_game(GetParam() == "postgresql"));
        board = &tree.root()->add<Leaderboard>();
        board->setup(OnlineLinks::leaderboard(game()));
        board->enabled = true;
        board->endpoint = host.origin() + "/api/pilots";
    }
    void pump_while_busy() { pump_while(board->busy, 1.0 / 600.0); }

    // Another upload as soon as the client's own timing allows one.
    void sync_now() {
        board->elapsed = Leaderboard::SYNC_INTERVAL;
        board->retry_remaining = 0;
        board->sync();
        pump_while_busy();
    }

    Leaderboard* board = nullptr;
};
}  // namespace

TEST_P(LeaderboardHostTest, JoiningPublishesThePilotAndTheHostPacesItsUploads) {
    PilotCareer& career = *game().pilot;
    career.stats["xp"] = 5000;
    career.created_at = 1;
    ASSERT_FALSE(career.sharing);

    sync_now();
    ASSERT_EQ(board->status, Leaderboard::ACCEPTED_STATUS);
    EXPECT_TRUE(career.sharing) << "joining turns sharing on";
    EXPECT_EQ(board->total, 1);
    ASSERT_EQ(board->rows.size(), 1u);
    EXPECT_EQ(Json::get_string(board->rows[0], "pilot_id"), career.pilot_id);
    EXPECT_EQ(career.last_rank, 19) << "the only ranked pilot holds the top badge";
    EXPECT_GT(career.created_at, 1) << "the host's registration time replaces the career's";
    EXPECT_EQ(board->last_sync_signature, board->signature());

    career.stats["honor"] += 40;
    sync_now();
    EXPECT_NE(board->status.find("Sync limited / try again in"), std::string::npos) << board->status;
    EXPECT_GE(board->retry_remaining, 1);
    EXPECT_LE(board->retry_remaining, 10);
    EXPECT_NE(board->last_sync_signature, board->signature()) << "the held-back honour stays unsynced";

    const std::string key = career.auth_key;
    career.auth_key = std::string(64, 'e');
    sync_now();
    EXPECT_EQ(board->status, Leaderboard::UNAVAILABLE_STATUS) << "another key is refused";
    EXPECT_EQ(career.last_rank, 19);
    career.auth_key = key;

    board->retry_remaining = 0;
    board->page = 3;
    board->refresh();
    pump_while_busy();
    EXPECT_EQ(board->status, Leaderboard::ACCEPTED_STATUS);
    EXPECT_TRUE(board->rows.empty()) << "a page past the ranking is empty";
    EXPECT_EQ(board->total, 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, LeaderboardHostTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
