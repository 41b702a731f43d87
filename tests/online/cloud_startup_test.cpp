/*
 * Drives a cloud client on a started game by handing it replies directly through accept_startup
 * and completed, then looks at its status, its revision and the files on disk. The client keeps
 * the state of a request in its own fields, so a test sets busy and operation before it calls
 * completed, as a request under way would have left them. Whether a save was installed is read
 * from the profile file, which is absent until then because the folder starts empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../core/game_fixture.hpp"
#include "core/autosave.hpp"
#include "core/main.hpp"
#include "core/online_links.hpp"
#include "online/cloud_bundle.hpp"
#include "online/cloud_envelope.hpp"
#include "online/cloud_save.hpp"
#include "platform/json.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"

namespace fs = std::filesystem;

namespace {
const std::string CODE = "VK-" + std::string(64, 'f');

// A started game and a cloud client of its whose files lie in a folder of this test, linked
// at revision 3 in test mode.
class CloudStartupTest : public GameFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because game() is used below.
        GameFixture::SetUp();
        folder = fs::temp_directory_path() / ("vesk-cloud-startup-" + std::to_string(Os::process_id()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        game().state = Screen::menu;
        cloud.setup(OnlineLinks::cloud(game()));
        // The link and its companion files are placed beside this path, so pointing it into the
        // test's folder keeps them away from real progress.
        cloud.profile_path = (folder / "vesk-profile.json").string();
        cloud.enabled = true;
        cloud.test_mode = true;
        cloud.code = CODE;
        cloud.revision = 3;
        cloud.startup_check_pending = true;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    CloudSave cloud;
};
}  // namespace

TEST_F(CloudStartupTest, TheBundleOfAFreshGameValidates) {
    EXPECT_TRUE(CloudBundle::valid_bundle(CloudBundle::collect(OnlineLinks::bundle(game()))));
}

TEST_F(CloudStartupTest, TheStartUpRuleInstallsOnlyANewerRevisionAtHome) {
    const Value bundle = CloudBundle::collect(OnlineLinks::bundle(game()));
    // The client is at revision 3. Revision 4 is installed only on the menu screen; during a run
    // or in the hangar the same revision is left alone, and an equal one merely counts as up to
    // date.
    const struct {
        const char* label;
        std::int64_t cloud_revision;
        Screen screen;
        std::string status;
        bool installed;
    } cases[] = {
        {"equal", 3, Screen::menu, CloudSave::UP_TO_DATE, false},
        {"older", 2, Screen::menu, CloudSave::NOT_APPLIED, false},
        {"newer during a run", 4, Screen::playing, CloudSave::NOT_APPLIED, false},
        {"newer in the hangar", 4, Screen::hangar, CloudSave::NOT_APPLIED, false},
        {"newer at home", 4, Screen::menu, "Newest cloud save loaded automatically / revision 4", true},
    };
    for (const auto& c : cases) {
        // An installed case leaves a profile file and a new revision behind, so each round puts
        // the folder and the client's fields back first. Otherwise the outcome would depend on the
        // order of the cases.
        fs::remove_all(folder);
        fs::create_directories(folder);
        cloud.revision = 3;
        cloud.startup_check_pending = true;
        cloud.test_report = Value(Value::Dictionary{});
        game().state = c.screen;
        cloud.accept_startup(bundle, c.cloud_revision);
        EXPECT_EQ(cloud.status, c.status) << c.label;
        EXPECT_FALSE(cloud.active()) << c.label;
        EXPECT_EQ(fs::exists(cloud.profile_path), c.installed) << c.label;
        EXPECT_EQ(cloud.test_report.get("startup_reloaded") != nullptr, c.installed) << c.label;
        EXPECT_EQ(cloud.revision, c.installed ? 4 : 3) << c.label;
        // A save that was not applied leaves the check open, even when the cloud's revision is the
        // older one.
        EXPECT_EQ(cloud.checked, c.status != CloudSave::NOT_APPLIED) << c.label;
    }
}

TEST_F(CloudStartupTest, UnlinkingRemovesTheLinkAndEveryCompanion) {
    const std::string link = CloudSave::link_path(cloud.profile_path);
    // The link and its backup each come with three companions. All eight files hold the code here,
    // so a single one left over would keep the recovery code on disk after unlinking.
    const std::vector<std::string> companions = {"",     ".tmp",     ".pre-cloud",     ".cloud-new",
                                                 ".bak", ".bak.tmp", ".bak.pre-cloud", ".bak.cloud-new"};
    for (const std::string& suffix : companions) std::ofstream(link + suffix) << CODE;
    cloud.unlink();
    EXPECT_EQ(cloud.status, CloudSave::UNLINKED);
    EXPECT_TRUE(cloud.code.empty());
    for (const std::string& suffix : companions) EXPECT_FALSE(fs::exists(link + suffix)) << suffix;
}

TEST_F(CloudStartupTest, PlayingOfflineEndsTheCheckAndALateReplyIsIgnored) {
    cloud.busy = true;
    cloud.operation = "check";
    cloud.cancel_dialog();
    EXPECT_EQ(cloud.status, CloudSave::PLAYING_OFFLINE);
    EXPECT_FALSE(cloud.active());
    // The reply is complete, has status 200 and names a newer revision, so nothing in it gives a
    // reason to drop it. That the revision stays at 3 is due to the cancelled check.
    HttpResult late;
    late.result = HttpResult::COMPLETE;
    late.status = 200;
    late.body = R"({"revision":9})";
    cloud.completed(late);
    EXPECT_EQ(cloud.status, CloudSave::PLAYING_OFFLINE);
    EXPECT_EQ(cloud.revision, 3);
}

TEST_F(CloudStartupTest, ALoadedSaveWaitsInTheDialogUntilThePlayerDecides) {
    cloud.test_mode = false;
    cloud.startup_check_pending = false;
    const Value bundle = CloudBundle::collect(OnlineLinks::bundle(game()));
    std::string error;
    const Value body(
        Value::Dictionary{{"revision", Value(5)}, {"envelope", CloudEnvelope::seal(bundle, CODE)}});
    HttpResult loaded;
    loaded.result = HttpResult::COMPLETE;
    loaded.status = 200;
    loaded.body = *Json::write(body, error);
    // Cancelling goes first, while no profile file exists and autosave still runs. After a
    // confirmed load both have changed, and the checks for the cancelled one could not hold.
    for (const bool confirm : {false, true}) {
        // The first round ends the operation, so the state of a load under way is set again for
        // the second.
        cloud.busy = true;
        cloud.operation = "load";
        cloud.request_code = CODE;
        cloud.completed(loaded);
        ASSERT_TRUE(cloud.active()) << cloud.status;
        EXPECT_EQ(cloud.pending_revision, 5);
        EXPECT_EQ(cloud.status, CloudSave::CONFIRM_RESTORE);
        if (confirm)
            cloud.restore_pending();
        else
            cloud.cancel_dialog();
        EXPECT_FALSE(cloud.active());
        EXPECT_EQ(cloud.pending.size(), 0u);
        EXPECT_EQ(fs::exists(cloud.profile_path), confirm) << "only a confirmed load replaces local progress";
        // The running game still holds the old progress; an autosave after the install would put
        // it over the restored files.
        EXPECT_EQ(game().autosave->suspended, confirm) << "autosave never writes over the installed files";
    }
    // The confirmed load took the client from revision 3 to that of the reply.
    EXPECT_EQ(cloud.revision, 5);
}
