// A close request in the middle of a run, as a player closes the window: the run is
// penalised for leaving early and saved, and the next launch resumes exactly that run.
// Each launch runs in a copy of this test program in a scratch folder, started with no user
// arguments as a player starts the game, so its progress files are real and its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/main.hpp"
#include "game_fixture.hpp"
#include "platform/input_event.hpp"
#include "platform/os.hpp"
#include "progression/cosmetics.hpp"

namespace fs = std::filesystem;

namespace {
constexpr const char* STEP_VARIABLE = "VESK_CLOSE_MID_RUN_STEP";
constexpr int KILLS = 2;
constexpr int ENEMIES_LEFT = 3;

// What a launch saw, one number a line: wallet, run shards, enemies, state playing (0 or 1).
struct Seen {
    long long wallet = -1, run_shards = -1, enemies = -1, playing = -1;
};

void write_seen(const fs::path& path, const Main& g) {
    std::ofstream(path) << g.cosmetics->wallet << '\n'
                        << g.run.run_shards << '\n'
                        << g.world.enemies.size() << '\n'
                        << (g.state == Screen::playing) << '\n';
}

Seen read_seen(const fs::path& path) {
    Seen seen;
    std::ifstream(path) >> seen.wallet >> seen.run_shards >> seen.enemies >> seen.playing;
    return seen;
}

// One launch of the copied program; `step` names the launch test it runs.
int launch(const fs::path& folder, const std::string& step) {
    const std::string command = "cd '" + folder.string() + "' && " + STEP_VARIABLE + "=" + step +
                                " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./vesk_tests "
                                "--gtest_also_run_disabled_tests --gtest_filter=CloseMidRunLaunch." +
                                step + " > " + step + ".log 2>&1";
    return std::system(command.c_str());
}

class CloseMidRunLaunch : public GameFixture {
protected:
    void SetUp() override {
        const char* step = std::getenv(STEP_VARIABLE);
        if (!step || ::testing::UnitTest::GetInstance()->current_test_info()->name() != std::string(step))
            GTEST_SKIP() << "runs only as a launch of the close-mid-run test";
        start({});  // no user arguments: the profile and the checkpoint live in files
        ASSERT_FALSE(game().cosmetics->memory_only);
    }
};
}  // namespace

// First launch: a run with kills paid and enemies alive, then the window's close request.
TEST_F(CloseMidRunLaunch, DISABLED_close) {
    Main& g = game();
    g.start_run(-1, RunMode::endless);
    g.world.enemies.clear();
    g.world.wave_spawn_queue.clear();
    for (int i = 0; i < KILLS + ENEMIES_LEFT; ++i) g.spawn_enemy(EnemyKind::chaser, {700.0 + 60 * i, 300});
    for (int i = 0; i < KILLS; ++i) g.defeat_enemy(0);
    ASSERT_EQ(g.state, Screen::playing);
    write_seen("before.txt", g);
    tree.notify(Notice::CloseRequest);
    EXPECT_TRUE(tree.quit_requested());
    write_seen("closed.txt", g);
}

// Second launch: Play resumes the saved run.
TEST_F(CloseMidRunLaunch, DISABLED_resume) {
    Main& g = game();
    g.play_selected();
    write_seen("after.txt", g);
}

TEST(CloseMidRun, TheNextLaunchResumesTheRunAsItWasClosed) {
    const fs::path folder =
        fs::temp_directory_path() / ("vesk-close-mid-run-" + std::to_string(Os::process_id()));
    fs::remove_all(folder);
    fs::create_directories(folder / "assets" / "fonts");
    // A link, not a copy: a sanitized test program is most of a gigabyte.
    std::error_code linked;
    fs::create_hard_link(Os::executable_dir() / "vesk_tests", folder / "vesk_tests", linked);
    if (linked) fs::copy_file(Os::executable_dir() / "vesk_tests", folder / "vesk_tests");
    fs::copy_file(Os::executable_dir() / "assets" / "fonts" / "Play-Regular.ttf",
                  folder / "assets" / "fonts" / "Play-Regular.ttf");
    ASSERT_EQ(launch(folder, "DISABLED_close"), 0) << "see " << folder / "DISABLED_close.log";
    ASSERT_EQ(launch(folder, "DISABLED_resume"), 0) << "see " << folder / "DISABLED_resume.log";
    const Seen before = read_seen(folder / "before.txt");
    const Seen closed = read_seen(folder / "closed.txt");
    const Seen after = read_seen(folder / "after.txt");
    ASSERT_GT(before.run_shards, 0) << "the kills paid shards at risk";
    EXPECT_LT(closed.wallet, before.wallet)
        << "leaving an uncleared room costs a share of the shards at risk";
    EXPECT_EQ(after.playing, 1) << "Play resumes the saved run";
    EXPECT_EQ(after.wallet, closed.wallet);
    EXPECT_EQ(after.run_shards, before.run_shards);
    EXPECT_EQ(after.enemies, ENEMIES_LEFT);
    if (!HasFailure()) fs::remove_all(folder);  // kept with its logs when something failed
}
