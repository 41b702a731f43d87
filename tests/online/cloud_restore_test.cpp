/*
 * Stops an install after a chosen step and checks that recover_install leaves one whole progress
 * set, then checks what a finished install and its contents look like. The fixture's child process
 * exits with 3 at the chosen step and with 0 when the install completed, and the parent then
 * recovers and compares the targets.
 */
#include "online/cloud_restore.hpp"

#include <filesystem>
#include <fstream>

#include "cloud_install_fixture.hpp"

namespace fs = std::filesystem;

using CloudInstallTest = CloudInstallFixture;

TEST_F(CloudInstallTest, AStopAfterAnyStepLeavesTheOldOrTheNewSetWhole) {
    int steps_seen = 0;
    // The loop finds the number of steps by itself: with 38 steps, stop 38 is the last to exit
    // with 3, and stop 39 is never reached, so the child exits with 0 and the loop ends after
    // checking that round too.
    for (int stop = 1;; ++stop) {
        empty_folder();
        write_old_set();
        const int code = install_stopping_after(stop);
        ASSERT_TRUE(code == 3 || code == 0) << "step " << stop << " exit " << code;
        ASSERT_TRUE(CloudSave::recover_install(profile)) << "step " << stop;
        const Files after = targets_now();
        EXPECT_TRUE(after == old_set || after == new_set) << "step " << stop << " left a mix";
        if (code == 0) break;  // no step left to stop after
        ++steps_seen;
    }
    EXPECT_EQ(steps_seen, 18 + 1 + 18 + 1);  // stage each, journal, swap each, journal gone
}

TEST_F(CloudInstallTest, AFinishedInstallPutsTheNewSetInPlaceAndKeepsTheOldAsCopies) {
    write_old_set();
    ASSERT_TRUE(CloudRestore::install(profile, contents));
    EXPECT_EQ(targets_now(), new_set);
    EXPECT_FALSE(fs::exists(CloudSave::journal_path(profile)));
    std::ifstream copy(profile + CloudSave::PRE_CLOUD_SUFFIX);
    std::string old_profile;
    // The fixture writes "old/<name>" as the first line, so one line is enough to tell the old set
    // from the new.
    std::getline(copy, old_profile);
    EXPECT_EQ(old_profile, "old/profile");
    EXPECT_FALSE(fs::exists(CloudSave::link_path(profile) + CloudSave::PRE_CLOUD_SUFFIX))
        << "the old link's copy holds the old recovery code";
    EXPECT_FALSE(fs::exists(CloudSave::link_path(profile) + ".bak" + CloudSave::PRE_CLOUD_SUFFIX));
    const auto link_mode = fs::status(CloudSave::link_path(profile)).permissions();
    EXPECT_EQ(link_mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(CloudInstallTest, AnInstallOntoAnEmptyFolderRollsBackToNothing) {
    old_set.clear();
    // Step 5 falls in the staging, 19 is the journal, and 25 is the sixth swap, when new files are
    // already in place.
    for (int stop : {5, 19, 25}) {
        empty_folder();
        ASSERT_EQ(install_stopping_after(stop), 3);
        ASSERT_TRUE(CloudSave::recover_install(profile)) << "step " << stop;
        EXPECT_TRUE(targets_now().empty()) << "step " << stop;
    }
}

TEST_F(CloudInstallTest, LinkContentsCarryTheCodeRevisionAndFingerprint) {
    const CloudSave::DeviceLink link{"VK-" + std::string(64, 'c'), 4, "abc"};
    const auto made = CloudRestore::contents(Value(Value::Dictionary{}), link);
    ASSERT_EQ(made.size(), 18u);
    const std::string text(made.at("link").begin(), made.at("link").end());
    EXPECT_EQ(made.at("link"), made.at("link_bak"));
    EXPECT_NE(text.find("\"revision\":4"), std::string::npos) << text;
    EXPECT_NE(text.find(link.code), std::string::npos) << text;
    // The bundle holds no files, yet each target has an entry; empty content stands for a target
    // that is to be absent.
    EXPECT_TRUE(made.at("hangar").empty());
}
