// The game's cloud sync client against a real vesk-host on loopback, on both storage
// engines: two devices on one recovery code, a conflict, and a third device that installs the
// newest save at start-up into a folder of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/main.hpp"
#include "core/online_links.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "online/cloud_bundle.hpp"
#include "online/cloud_save.hpp"
#include "platform/json.hpp"
#include "progression/cosmetics.hpp"
#include "server/game_beside_host.hpp"

using namespace host_test;

namespace {
class CloudSyncHostTest : public ::testing::TestWithParam<std::string>, protected GameBesideHost {
protected:
    void SetUp() override { ASSERT_TRUE(start_host_and_game(GetParam() == "postgresql")); }

    // A client of the game in test mode, talking to the test's host, its files in `data`.
    CloudSave& device(const fs::path& data) {
        CloudSave& client = tree.root()->add<CloudSave>();
        client.setup(OnlineLinks::cloud(game()));
        client.enabled = true;
        client.test_mode = true;
        client.endpoint = host.origin() + "/api/cloud-save";
        client.profile_path = (data / "vesk-profile.json").string();
        return client;
    }

    void pump_while_busy(const CloudSave& client) { pump_while(client.busy); }

    static std::int64_t wallet_of(const Value& bundle) {
        const auto profile = Json::parse(text_of(CloudBundle::slot(bundle, "profile")));
        return profile ? Json::get_int(*profile, "wallet") : -1;
    }
};
}  // namespace

TEST_P(CloudSyncHostTest, TwoDevicesShareOneSaveAndAStaleOneIsStopped) {
    CloudSave& one = device(folder.path() / "one");
    game().cosmetics->award(888);
    one.upload(true);
    pump_while_busy(one);
    ASSERT_TRUE(one.checked) << one.status;
    EXPECT_EQ(one.revision, 1);
    EXPECT_TRUE(CloudSave::valid_code(one.code));

    CloudSave& two = device(folder.path() / "two");
    two.load_cloud(one.code);
    pump_while_busy(two);
    ASSERT_EQ(two.pending_revision, 1) << two.status;
    EXPECT_EQ(CloudBundle::digest(two.pending), one.fingerprint);
    EXPECT_EQ(two.status, CloudSave::CONFIRM_RESTORE);

    // Device two takes the save over as a restore would, and uploads changed progress.
    two.code = one.code;
    two.revision = two.pending_revision;
    two.fingerprint = CloudBundle::digest(two.pending);
    two.checked = true;
    two.pending = Value(Value::Dictionary{});
    game().cosmetics->award(11);
    two.upload();
    pump_while_busy(two);
    EXPECT_EQ(two.revision, 2) << two.status;

    one.upload();
    pump_while_busy(one);
    EXPECT_TRUE(one.conflict) << one.status;
    EXPECT_FALSE(one.checked);
    EXPECT_EQ(one.revision, 1);
    EXPECT_EQ(one.status, CloudSave::NEWER_SAVE);

    two.load_cloud(one.code);
    pump_while_busy(two);
    EXPECT_EQ(two.pending_revision, 2) << two.status;
    EXPECT_EQ(wallet_of(two.pending), game().cosmetics->wallet);

    // A third device still at revision 1 installs revision 2 at start-up, without asking.
    const fs::path boot = folder.path() / "boot";
    CloudSave& three = device(boot);
    three.code = one.code;
    three.revision = 1;
    three.startup();
    EXPECT_TRUE(three.active());
    pump_while_busy(three);
    EXPECT_FALSE(three.active()) << three.status;
    EXPECT_EQ(three.revision, 2) << three.status;
    ASSERT_NE(three.test_report.get("startup_reloaded"), nullptr) << three.status;
    std::ifstream profile(boot / "vesk-profile.json");
    std::stringstream text;
    text << profile.rdbuf();
    const auto installed = Json::parse(text.str());
    ASSERT_TRUE(installed);
    EXPECT_EQ(Json::get_int(*installed, "wallet"), game().cosmetics->wallet);

    three.test_report = Value(Value::Dictionary{});
    three.startup();
    pump_while_busy(three);
    EXPECT_TRUE(three.checked) << three.status;
    EXPECT_EQ(three.status, CloudSave::UP_TO_DATE);
    EXPECT_EQ(three.test_report.get("startup_reloaded"), nullptr) << "equal revisions reload nothing";
}

TEST_P(CloudSyncHostTest, ALoadOfACodeWithNoSaveSaysSoAndLeavesNothingPending) {
    CloudSave& client = device(folder.path() / "one");
    client.load_cloud("VK-" + std::string(64, '7'));
    pump_while_busy(client);
    EXPECT_EQ(client.status, CloudSave::NOT_FOUND);
    EXPECT_EQ(client.pending.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, CloudSyncHostTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
