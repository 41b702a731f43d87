// Start-up failures run the real program (with no arguments, as a player starts it) from a
// copy placed in a scratch folder, so its "user-data" folder is ours to break.

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "core/startup.hpp"
#include "platform/os.hpp"

namespace fs = std::filesystem;

namespace {
struct Outcome {
    // Stays -1 unless the command ends with a normal exit, so it cannot be confused with the
    // expected code 1.
    int exit_code = -1;
    std::string error_output;
};

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders and replaces earlier content. The stream is a temporary, so the file
// is flushed and closed before the program is started.
void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every regular file under the folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = read_file(entry.path());
    return files;
}

class StartupFailure : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        folder = fs::temp_directory_path() / ("vesk-startup-" + std::to_string(Os::process_id()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "user-data");
        fs::copy_file(Os::executable_dir() / "vesk", folder / "vesk");
        // The copy has to be executable by its owner for the shell to start it.
        fs::permissions(folder / "vesk", fs::perms::owner_all);
        fs::create_directories(folder / "assets" / "fonts");
        fs::copy_file(Os::executable_dir() / "assets" / "fonts" / "Play-Regular.ttf",
                      folder / "assets" / "fonts" / "Play-Regular.ttf");
    }
    void TearDown() override { fs::remove_all(folder); }

    Outcome run_game() {
        const fs::path errors = folder / "stderr.txt";
        // The dummy drivers let SDL start without a screen or sound device, and the timeout ends a
        // start that hangs. The error output goes beside "user-data", not inside it, so it never
        // appears in a snapshot.
        const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 30 '" +
                                    (folder / "vesk").string() + "' > /dev/null 2> '" + errors.string() + "'";
        const int status = std::system(command.c_str());
        // A start cut off by the timeout exits with 124, which the tests reject just as they
        // reject -1.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(errors)};
    }

    fs::path user_data() const { return folder / "user-data"; }
    fs::path folder;
};
}  // namespace

TEST_F(StartupFailure, AProfileSlotThatCannotBeOpenedStopsWithExitCodeOne) {
    // A broken slot pointer asks for a fresh slot, whose folder cannot be made: "profiles" is a file.
    write_file(user_data() / "active-runner.json", "{ not json");
    write_file(user_data() / "profiles", "in the way");
    write_file(user_data() / "vesk-profile.json", R"({"wallet": 42})");
    // Taken after the broken files are in place, so the later comparison also proves that the
    // program did not repair or replace them.
    const auto before = snapshot(user_data());

    const Outcome outcome = run_game();
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_NE(outcome.error_output.find(Startup::SLOT_ERROR), std::string::npos) << outcome.error_output;
    EXPECT_EQ(snapshot(user_data()), before) << "every file stays as it was";
}

TEST_F(StartupFailure, AnUntrustworthyRestoreJournalStopsWithExitCodeOneAndIsKeptAside) {
    // One journal cannot be parsed at all; the other is valid JSON with a version that is refused.
    // Both must end the same way.
    const std::pair<const char*, std::string> journals[] = {
        {"not JSON", "{ broken journal"},
        {"version 2", R"({"version":2,"existed":["profile"]})"},
    };
    for (const auto& [label, journal] : journals) {
        // Starts each case from an empty folder, otherwise the journal kept aside in the first
        // case could satisfy the search in the second.
        fs::remove_all(user_data());
        write_file(user_data() / "vesk-profile.json", R"({"wallet": 42})");
        write_file(user_data() / "hangar.json", "hangar");
        write_file(user_data() / "vesk-profile.json.bak", "backup");
        // Taken before the journal is written. Once the copy kept aside is removed from the later
        // snapshot the two must match, which also shows that nothing is left under the journal's
        // own name.
        const auto before = snapshot(user_data());
        write_file(user_data() / "cloud-link.json.restore-journal", journal);

        const Outcome outcome = run_game();
        EXPECT_EQ(outcome.exit_code, 1) << label;
        EXPECT_NE(outcome.error_output.find(Startup::RESTORE_ERROR), std::string::npos) << outcome.error_output;
        auto after = snapshot(user_data());
        // Only the start of the kept file's name is fixed, so it is found by prefix.
        const auto kept = std::find_if(after.begin(), after.end(), [](const auto& file) {
            return file.first.starts_with("cloud-link.json.restore-journal.refused-");
        });
        // Has to stop the test on failure, because the iterator is dereferenced and erased below.
        ASSERT_NE(kept, after.end()) << label;
        EXPECT_EQ(kept->second, journal) << label;
        after.erase(kept);
        EXPECT_EQ(after, before) << label << ": no progress file touched";
    }
}

TEST_F(StartupFailure, AFolderInThePointersPlaceStopsTheStartAndLeavesNoEmptySlotBehind) {
    // The folder is given content so that a plain removal or rename cannot put a file in its
    // place.
    fs::create_directories(user_data() / "active-runner.json" / "inside");
    write_file(user_data() / "vesk-profile.json", R"({"wallet": 42})");
    // A second start shows whether leftovers pile up from one refused start to the next.
    for (int start = 0; start < 2; ++start) {
        const Outcome outcome = run_game();
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_NE(outcome.error_output.find(Startup::SLOT_ERROR), std::string::npos) << outcome.error_output;
    }
    EXPECT_TRUE(!fs::exists(user_data() / "profiles") || fs::is_empty(user_data() / "profiles"))
        << "no empty slot folder per start";
    EXPECT_EQ(read_file(user_data() / "vesk-profile.json"), R"({"wallet": 42})");
}
