// The game's leaderboard client against a real vesk-host on loopback, on both storage
// engines: joining publishes the pilot and brings back its rank badge and registration time,
// a second upload within the host's write interval is held back by its Retry-After, and an
// upload under another key is refused without touching the career.

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "core/main.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "online/leaderboard.hpp"
#include "platform/json.hpp"
#include "progression/pilot_career.hpp"
#include "server/host_fixture.hpp"

using namespace host_test;

namespace {
constexpr int FRAME_LIMIT = 5000;  // of about a millisecond each

class LeaderboardHostTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificate.made);
        if (GetParam() == "postgresql") {
            cluster.emplace();
            ASSERT_TRUE(cluster->up()) << "PostgreSQL is not installed or its cluster did not start";
        }
        std::vector<std::string> flags =
            host_flags(folder.path() / "data", certificate, cluster ? cluster->connection() : "");
        flags.insert(flags.end(), {"--rate", "1000", "--burst", "1000"});
        ASSERT_TRUE(host.start(flags, folder.path() / "host.log"));
        setenv("VESK_CA_BUNDLE", certificate.certificate.c_str(), 1);
        tree.set_root(std::make_unique<Main>(GameServices{}));
        game().state = Screen::menu;
        board = &tree.root()->add<Leaderboard>();
        board->enabled = true;
        board->endpoint = host.origin() + "/api/pilots";
    }
    void TearDown() override { unsetenv("VESK_CA_BUNDLE"); }

    Main& game() { return static_cast<Main&>(*tree.root()); }

    // Frames until the request in flight has its answer; the frame step may start no other
    // one within the few simulated seconds this takes.
    void pump_while_busy() {
        for (int frame = 0; frame < FRAME_LIMIT && board->busy; ++frame) {
            tree.step_frame(1.0 / 600.0, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Another upload as soon as the client's own timing allows one.
    void sync_now() {
        board->elapsed = Leaderboard::SYNC_INTERVAL;
        board->retry_remaining = 0;
        board->sync();
        pump_while_busy();
    }

    ScopedArguments arguments{{"--unit-test"}};
    TempFolder folder;
    Certificate certificate{folder.path()};
    std::optional<PostgresCluster> cluster;
    HostProcess host;
    SceneTree tree;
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
