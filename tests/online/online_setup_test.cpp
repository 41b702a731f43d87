// Set-up of the online components that take the game object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/main.hpp"
#include "core/online_links.hpp"
#include "multiplayer/scoped_arguments.hpp"
#include "online/account_client.hpp"
#include "online/cloud_save.hpp"
#include "online/public_crews.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"

namespace fs = std::filesystem;

// The two switches do not act alike. A memory-only profile turns off all three services, while the
// page check turns off the cloud and the account but leaves the crews on.
TEST(OnlineSetup, MemoryOnlyProfilesAndPageChecksTurnTheServicesOff) {
    const struct {
        const char* label;
        bool memory_only;
        std::vector<std::string> arguments;
        bool cloud_and_account;
        bool crews;
    } cases[] = {
        {"a profile on disk", false, {}, true, true},
        {"memory-only profile", true, {}, false, false},
        {"web page check", false, {"--web-qa"}, false, true},
    };
    for (const auto& c : cases) {
        ScopedArguments arguments(c.arguments);
        Main g(GameServices{});
        g.cosmetics->memory_only = c.memory_only;
        // The test does not make this folder, so no saved link or session is there to be picked
        // up, and the empty token and tag below hold even for enabled services.
        g.cosmetics->path =
            (fs::temp_directory_path() / "vesk-online-setup-none" / "vesk-profile.json").string();
        CloudSave cloud;
        AccountClient account;
        PublicCrews crews;
        // Set-up reads the game through these links, so the arguments, the flag and the path must
        // all be settled by now.
        cloud.setup(OnlineLinks::cloud(g));
        account.setup(OnlineLinks::account(g));
        crews.setup(OnlineLinks::crews(g));
        EXPECT_EQ(cloud.enabled, c.cloud_and_account) << c.label;
        EXPECT_EQ(account.enabled, c.cloud_and_account) << c.label;
        EXPECT_EQ(crews.enabled, c.crews) << c.label;
        // Being enabled is not the same as being linked: an enabled cloud with no link reports
        // off, a disabled one reports disabled.
        EXPECT_EQ(cloud.status, c.cloud_and_account ? CloudSave::OFF_STATUS : CloudSave::DISABLED_STATUS)
            << c.label;
        EXPECT_TRUE(account.token.empty()) << c.label;
        EXPECT_EQ(crews.local_tag(), "") << c.label;
        EXPECT_EQ(crews.home_label(), "PUBLIC CREWS / FIND YOUR FLEET") << c.label;
    }
}

// The link file lies beside the profile, and set-up alone must load it: no step is run before the
// checks, so the pending check and `active` hold before the first frame.
TEST(OnlineSetup, ALinkedDeviceIsHeldForItsStartUpCheck) {
    ScopedArguments arguments({});
    const fs::path folder =
        fs::temp_directory_path() / ("vesk-online-setup-" + std::to_string(Os::process_id()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string code = "VK-" + std::string(64, 'c');
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the set-up reads it.
    std::ofstream(folder / "cloud-link.json")
        << R"({"code":")" << code << R"(","revision":4,"fingerprint":"ab"})";

    Main g(GameServices{});
    // Set before `setup`, because the link file is looked for in the profile's folder.
    g.cosmetics->path = (folder / "vesk-profile.json").string();
    CloudSave cloud;
    cloud.setup(OnlineLinks::cloud(g));
    EXPECT_EQ(cloud.code, code);
    EXPECT_EQ(cloud.revision, 4);
    EXPECT_EQ(cloud.fingerprint, "ab");
    EXPECT_TRUE(cloud.startup_check_pending) << "the game is held from the first frame";
    EXPECT_TRUE(cloud.active());
    fs::remove_all(folder);
}
