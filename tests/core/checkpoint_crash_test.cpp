// A checkpoint write cut off at any moment leaves a readable file: a child process saves
// checkpoints in a loop and is killed with SIGKILL at random moments; after each kill a fresh
// read must find the newest or the previous checkpoint, never nothing and never a broken one.

#include <chrono>
#include <cstdint>
#include <random>

#include "checkpoint_fixture.hpp"
#include "fixtures/killed_child.hpp"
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
        if (!KilledChild::report(report, score)) _exit(3);
    }
}
}  // namespace

TEST_F(CheckpointCrash, KilledWriterAlwaysLeavesTheNewestOrThePreviousCheckpoint) {
    Main& g = run_in_room(6);
    const Value checkpoint = g.checkpoint();
    RunSave store;
    on_disk(store);
    const unsigned seed = crash_seed();
    SCOPED_TRACE("VESK_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_us(0, LONGEST_DELAY_US);

    std::int64_t next_score = 1;
    for (int kill = 0; kill < KILLS; ++kill) {
        KilledChild child(
            [&](int report) -> int { save_until_killed(store, checkpoint, next_score, report); });
        ASSERT_TRUE(child.started());
        const std::optional<std::int64_t> first_done = child.next_report<std::int64_t>();
        const bool killed = child.kill_after(std::chrono::microseconds(first_done ? delay_us(random) : 0));
        ASSERT_TRUE(first_done && killed) << "kill " << kill << ": the child stopped on its own";
        const std::int64_t done = child.last_report<std::int64_t>().value_or(*first_done);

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
