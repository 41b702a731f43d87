// A cloud restore killed with SIGKILL at random moments: a child process installs the new
// progress set over the old one and is killed at a random point; after each kill the
// roll-back start-up runs before it reads any progress file must leave every one of the 18
// files as the old set or the new set had it, byte for byte, never a mix.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <vector>

#include "cloud_install_fixture.hpp"
#include "fixtures/killed_child.hpp"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int KILLS = 100;
constexpr std::size_t FILE_PADDING = 64 * 1024;  // each write long enough to be cut off inside
constexpr int JOURNAL_STEP = 18 + 1;             // the steps the install reports: stage each, the journal

// That share (from 0 to a little over 1) of a step's time, as the delay of a kill.
std::chrono::microseconds share_of(double share, Clock::duration step_time) {
    return std::chrono::duration_cast<std::chrono::microseconds>(share * step_time);
}

class CloudRestoreCrash : public CloudInstallFixture {
protected:
    CloudRestoreCrash() { padding = FILE_PADDING; }

    // The child: reports 0 as it begins and then each step done; exits 0 when the install
    // completed.
    int install_reporting(int report) const {
        if (!KilledChild::report(report, 0)) return 2;
        const bool done = CloudRestore::install(profile, contents,
                                                [report](int step) { KilledChild::report(report, step); });
        return done ? 0 : 1;
    }

    // The child: reports 0 as it begins; exits 0 when the roll-back completed.
    int recovering(int report) const {
        if (!KilledChild::report(report, 0)) return 2;
        return CloudSave::recover_install(profile) ? 0 : 1;
    }

    // How long each reported step of `work` takes in a child of this process (the last one
    // until the child has ended), the longest of a few rounds, each after `prepare`. The
    // steps of an install differ a lot (a staged copy against a rename), so the kills pick a
    // step first and a moment inside it next, to reach every step alike.
    std::vector<Clock::duration> step_times(const std::function<void()>& prepare,
                                            const std::function<int(int report)>& work) const {
        std::vector<Clock::duration> longest;
        for (int round = 0; round < 3; ++round) {
            prepare();
            KilledChild child(work);
            if (!child.next_report<int>()) ADD_FAILURE() << "the child did not begin";
            std::vector<Clock::duration> times;
            for (auto begun = Clock::now();;) {
                const bool more = child.next_report<int>().has_value();
                times.push_back(Clock::now() - begun);
                begun = Clock::now();
                if (!more) break;
            }
            if (child.kill_after(std::chrono::microseconds(0)) || child.exit_code() != 0)
                ADD_FAILURE() << "a child without a kill failed";
            longest.resize(std::max(longest.size(), times.size()));
            for (std::size_t step = 0; step < times.size(); ++step)
                longest[step] = std::max(longest[step], times[step]);
        }
        return longest;
    }
    void old_set_only() const {
        empty_folder();
        write_old_set();
    }
    // The old set with a restore stopped after step `stop` of its swap, its journal left.
    void unfinished_restore(int stop) const {
        old_set_only();
        if (install_stopping_after(stop) != 3)
            ADD_FAILURE() << "the install did not stop after step " << stop;
    }
};
}  // namespace

TEST_F(CloudRestoreCrash, AKilledRestoreLeavesTheOldOrTheNewProgressWhole) {
    const std::vector<Clock::duration> times =
        step_times([this] { old_set_only(); }, [this](int report) { return install_reporting(report); });
    ASSERT_EQ(times.size(), 18u + 1u + 18u + 1u + 1u) << "every step and the child's end";
    const unsigned seed = crash_seed();
    SCOPED_TRACE("VESK_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> after_step(0, static_cast<int>(times.size()) - 1);
    std::uniform_real_distribution<double> share_of_step(0.0, 1.2);

    int before_journal = 0, journaled = 0, finished = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        old_set_only();
        const int step = after_step(random);
        const std::chrono::microseconds delay = share_of(share_of_step(random), times[step]);
        KilledChild child([this](int report) { return install_reporting(report); });
        ASSERT_TRUE(child.started());
        std::optional<int> reached = child.next_report<int>();
        while (reached && *reached < step) reached = child.next_report<int>();
        const bool killed = child.kill_after(delay);
        const int last_step = child.last_report<int>().value_or(reached.value_or(-1));
        const std::string where = "kill " + std::to_string(kill) + " " + std::to_string(delay.count()) +
                                  " us after step " + std::to_string(step) + ", last step reported " +
                                  std::to_string(last_step);
        if (!killed) {
            ASSERT_EQ(child.exit_code(), 0) << where << ": the install failed on its own";
        }
        const bool journal_left = std::filesystem::exists(CloudSave::journal_path(profile));
        (journal_left ? journaled : killed && last_step < JOURNAL_STEP ? before_journal : finished)++;

        ASSERT_TRUE(CloudSave::recover_install(profile)) << where;
        EXPECT_FALSE(std::filesystem::exists(CloudSave::journal_path(profile))) << where;
        const Files after = targets_now();
        if (!killed) {
            EXPECT_EQ(after, new_set) << where << ": a finished install must keep the new set";
        }
        ASSERT_TRUE(after == old_set || after == new_set) << where << ": the progress files are a mix";
    }
    std::cout << "kills before the journal " << before_journal << ", during the swap " << journaled
              << ", after the install " << finished << "\n";
}

// The start-up after such a kill can be killed too, inside its roll-back: the one after it
// must still finish the roll-back and find the old set whole.
TEST_F(CloudRestoreCrash, AKilledRollBackIsFinishedByTheNextStart) {
    constexpr int LAST_SWAP_STEP = JOURNAL_STEP + 18;
    const std::vector<Clock::duration> times = step_times([this] { unfinished_restore(LAST_SWAP_STEP); },
                                                          [this](int report) { return recovering(report); });
    ASSERT_EQ(times.size(), 1u);
    const unsigned seed = crash_seed();
    SCOPED_TRACE("VESK_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> stop_after(JOURNAL_STEP, LAST_SWAP_STEP);
    std::uniform_real_distribution<double> share_of_roll_back(0.0, 1.2);

    int killed_inside = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        const int stop = stop_after(random);
        unfinished_restore(stop);
        ASSERT_TRUE(std::filesystem::exists(CloudSave::journal_path(profile))) << "stop after step " << stop;
        const std::chrono::microseconds delay = share_of(share_of_roll_back(random), times[0]);
        const std::string where = "kill " + std::to_string(kill) + " " + std::to_string(delay.count()) +
                                  " us into the roll-back of a restore stopped after step " +
                                  std::to_string(stop);
        KilledChild child([this](int report) { return recovering(report); });
        ASSERT_TRUE(child.next_report<int>()) << where << ": the child did not begin";
        if (child.kill_after(delay)) {
            ++killed_inside;
        } else {
            ASSERT_EQ(child.exit_code(), 0) << where << ": the roll-back failed on its own";
        }
        ASSERT_TRUE(CloudSave::recover_install(profile)) << where;
        EXPECT_FALSE(std::filesystem::exists(CloudSave::journal_path(profile))) << where;
        ASSERT_EQ(targets_now(), old_set) << where << ": the roll-back left other progress";
    }
    std::cout << "roll-backs killed inside " << killed_inside << " of " << KILLS << "\n";
}
