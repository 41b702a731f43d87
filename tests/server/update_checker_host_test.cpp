// The game's update checker against a real vesk-host on loopback: it reads the manifest,
// offers the newer build, closes online play to this one, and downloads the package, which
// must match the manifest before anything goes further.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "core/main.hpp"
#include "core/online_links.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "online/update_checker.hpp"
#include "platform/build_info.hpp"
#include "platform/ui/accept_dialog.hpp"
#include "platform/ui/confirmation_dialog.hpp"
#include "server/host_fixture.hpp"
#include "server/package_fixture.hpp"

using namespace host_test;

namespace {
constexpr int FRAME_LIMIT = 3000;  // of about a millisecond each

class UpdateCheckerHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificate.made);
        fs::create_directories(packages);
        write_file(packages / package_name, zip);
        write_file(packages / ("build-" + std::to_string(BuildInfo::CODE + 1) + ".version"), "8.9.7.0");
        // The manifest names the host the game talks to, so the port is chosen before it starts.
        const int port = free_port();
        std::vector<std::string> flags = host_flags(folder.path() / "data", certificate);
        flags.insert(flags.end(),
                     {"--port", std::to_string(port), "--site", "https://127.0.0.1:" + std::to_string(port),
                      "--packages", packages.string(), "--rate", "1000", "--burst", "1000"});
        ASSERT_TRUE(host.start(flags, folder.path() / "host.log"));
        setenv("VESK_SITE", host.origin().c_str(), 1);
        setenv("VESK_CA_BUNDLE", certificate.certificate.c_str(), 1);
        tree.set_root(std::make_unique<Main>(GameServices{}));
        checker = &tree.root()->add<UpdateChecker>();
        checker->setup(OnlineLinks::updater(game()));
        checker->enabled = true;
    }
    Main& game() { return static_cast<Main&>(*tree.root()); }

    void TearDown() override {
        unsetenv("VESK_SITE");
        unsetenv("VESK_CA_BUNDLE");
    }

    template <class Done>
    void pump_until(Done done) {
        for (int frame = 0; frame < FRAME_LIMIT && !done(); ++frame) {
            tree.step_frame(1.0 / 60.0, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void check_manifest() {
        checker->check();
        pump_until([&] { return checker->status != "checking"; });
    }

    // The Windows package, as UPDATE NOW fetches it where an installer takes it; this desktop
    // refuses UPDATE NOW itself before any download.
    void download() {
        checker->update_dialog().hide();
        checker->package_meta = UpdateChecker::package_info(checker->manifest, "Windows");
        ASSERT_TRUE(checker->package_meta);
        checker->start_download();
        ASSERT_TRUE(checker->downloading) << checker->download_dialog().text();
        pump_until([&] { return !checker->downloading; });
    }

    TempFolder folder;
    Certificate certificate{folder.path()};
    fs::path packages = folder.path() / "packages";
    std::string package_name = "build-" + std::to_string(BuildInfo::CODE + 1) + ".zip";
    std::string zip = stored_zip("VeskKorvex/VeskKorvex.exe", std::string(3000, 'X'));
    HostProcess host;
    ScopedArguments arguments{{"--host-update-test"}};
    SceneTree tree;
    UpdateChecker* checker = nullptr;
};
}  // namespace

TEST_F(UpdateCheckerHostTest, ANewerBuildIsOfferedOnceAndClosesOnlinePlayToThisOne) {
    check_manifest();
    ASSERT_EQ(checker->status, "verified");
    EXPECT_EQ(checker->latest, BuildInfo::CODE + 1);
    EXPECT_EQ(checker->latest_version, "8.9.7.0");
    EXPECT_TRUE(checker->outdated());
    ASSERT_TRUE(checker->update_dialog().visible());
    EXPECT_NE(checker->update_dialog().text().find("Co-op, Duel and Leaderboard"), std::string::npos);
    EXPECT_NE(checker->update_dialog().text().find("You can keep playing solo."), std::string::npos);
    checker->update_dialog().hide();
    check_manifest();
    EXPECT_FALSE(checker->update_dialog().visible()) << "the same build was announced twice";
    EXPECT_FALSE(checker->multiplayer_allowed()) << "the host's minimum is its newest build";
    EXPECT_TRUE(checker->update_dialog().visible());
    EXPECT_TRUE(UpdateChecker::package_info(checker->manifest, "Windows"))
        << "the host's manifest fails the game's rules";
}

TEST_F(UpdateCheckerHostTest, TheVerifiedPackageReachesTheInstallStepAndABadOneIsDeleted) {
    check_manifest();
    ASSERT_TRUE(checker->outdated());
    checker->open_download();
    EXPECT_EQ(checker->download_dialog().text(), UpdateChecker::UNSUPPORTED_NOTICE);
    EXPECT_FALSE(checker->downloading) << "UPDATE NOW downloaded where nothing can install";
    download();
    // This build verifies the Windows package, then says it cannot install in the game.
    EXPECT_EQ(checker->download_dialog().text(), UpdateChecker::UNSUPPORTED_NOTICE);
    EXPECT_FALSE(fs::exists(checker->package_path));

    // Same size, other bytes: the manifest the checker holds no longer matches the file.
    write_file(packages / package_name, std::string(zip.size(), 'Z'));
    download();
    EXPECT_EQ(checker->download_dialog().text(),
              std::string(UpdateChecker::VERIFICATION_FAILED) + "\n" + UpdateChecker::UNCHANGED_LINE);
    EXPECT_FALSE(fs::exists(checker->package_path));

    fs::remove(packages / package_name);
    download();
    EXPECT_EQ(checker->download_dialog().text(),
              std::string(UpdateChecker::DOWNLOAD_FAILED) + "\n" + UpdateChecker::UNCHANGED_LINE);
    EXPECT_FALSE(fs::exists(checker->package_path));
}

TEST_F(UpdateCheckerHostTest, AnUntrustedCertificateFailsTheCheckAndKeepsOnlineClosed) {
    unsetenv("VESK_CA_BUNDLE");  // the test certificate is not in the system's store
    checker = &tree.root()->add<UpdateChecker>();
    checker->setup(OnlineLinks::updater(game()));
    checker->enabled = true;
    check_manifest();
    EXPECT_EQ(checker->status, "failed");
    EXPECT_FALSE(checker->outdated());
    EXPECT_FALSE(checker->multiplayer_allowed());
}
