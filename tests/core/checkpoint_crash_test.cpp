// A checkpoint write cut off at any moment leaves a readable file: a child process saves
// checkpoints in a loop and is killed with SIGKILL at random moments; after each kill a fresh
// read must find the newest or the previous checkpoint, never nothing and never a broken one.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "checkpoint_fixture.hpp"
#include "world/run_checkpoint.hpp"

namespace {
using CheckpointCrash = CheckpointFixture;

constexpr int KILLS = 200;  // a few seconds in all: each cycle waits for one synced write
constexpr int LONGEST_DELAY_US = 3000;

// The child: writes the checkpoint with `score` counting up from `first`, and reports each
// score once its write has returned. It never returns.
[[noreturn]] void save_until_killed(RunSave store, Value checkpoint, std::int64_t first, int report) {
    for (std::int64_t score = first;; ++score) {
        checkpoint.set("score", Value(score));
        if (!store.write_data(checkpoint)) _exit(2);
        if (::write(report, &score, sizeof score) != sizeof score) _exit(3);
    }
}

std::int64_t last_reported(int report) {
    std::int64_t score = -1, latest = -1;
    while (::read(report, &score, sizeof score) == sizeof score) latest = score;
    return latest;
}
}  // namespace

TEST_F(CheckpointCrash, KilledWriterAlwaysLeavesTheNewestOrThePreviousCheckpoint) {
    Main& g = run_in_room(6);
    const Value checkpoint = g.checkpoint();
    RunSave store;
    on_disk(store);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("delay seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_us(0, LONGEST_DELAY_US);

    std::int64_t next_score = 1;
    for (int kill = 0; kill < KILLS; ++kill) {
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_ends[0]);
            save_until_killed(store, checkpoint, next_score, pipe_ends[1]);
        }
        ::close(pipe_ends[1]);
        std::int64_t first_done = 0;
        const bool started = ::read(pipe_ends[0], &first_done, sizeof first_done) == sizeof first_done;
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);  // before any assertion, so no writer outlives the test
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(started && WIFSIGNALED(status)) << "kill " << kill << ": the child stopped on its own";
        const std::int64_t done = std::max(first_done, last_reported(pipe_ends[0]));
        ::close(pipe_ends[0]);

        RunSave reader;
        on_disk(reader);
        const Value found = reader.load_data();
        ASSERT_TRUE(found.get("score")) << "kill " << kill << ": no checkpoint could be read";
        const std::int64_t score = found.get("score")->as_int();
        ASSERT_TRUE(score == done || score == done + 1)
            << "kill " << kill << ": read " << score << " after the writer finished " << done;
        next_score = score + 1;
    }
}
