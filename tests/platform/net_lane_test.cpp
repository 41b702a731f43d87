// A NetLane on a loop served by several threads: its work never overlaps and keeps its order,
// two lanes do run at once, and nothing given to a stopped lane runs.

#include "platform/net/net_lane.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/net_loop.hpp"

namespace {
// Generous: only a broken lane comes near it, and no result depends on how fast it runs.
constexpr auto GIVE_UP = std::chrono::seconds(20);

class Signal {
public:
    void raise() {
        std::lock_guard lock(guard);
        raised = true;
        changed.notify_all();
    }
    bool wait() {
        std::unique_lock lock(guard);
        return changed.wait_for(lock, GIVE_UP, [this] { return raised; });
    }

private:
    std::mutex guard;
    std::condition_variable changed;
    bool raised = false;
};

TEST(NetLane, WorkPostedFromManyThreadsRunsOneAtATimeInTheOrderEachPostedIt) {
    constexpr int POSTERS = 6;
    constexpr int EACH = 400;
    NetLoop loop;
    loop.run_threads(4);
    NetLane lane(loop);
    // Touched only by the lane's work, without a lock: overlapping work would tear it.
    std::vector<int> last_seen(POSTERS, -1);
    int ran = 0;
    std::atomic<bool> inside{false}, overlapped{false}, out_of_order{false};
    Signal all_ran;
    std::vector<std::thread> posters;
    for (int poster = 0; poster < POSTERS; ++poster)
        posters.emplace_back([&, poster] {
            for (int n = 0; n < EACH; ++n)
                lane.post([&, poster, n] {
                    if (inside.exchange(true)) overlapped = true;
                    if (last_seen[poster] != n - 1) out_of_order = true;
                    last_seen[poster] = n;
                    inside = false;
                    if (++ran == POSTERS * EACH) all_ran.raise();
                });
        });
    for (std::thread& poster : posters) poster.join();
    ASSERT_TRUE(all_ran.wait());
    loop.stop_threads();
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(out_of_order);
    EXPECT_EQ(ran, POSTERS * EACH);
}

TEST(NetLane, TwoLanesRunAtOnceOnTheLoopsThreads) {
    NetLoop loop;
    loop.run_threads(2);
    NetLane first(loop), second(loop);
    Signal second_ran, done;
    std::atomic<bool> met{false};
    // The first lane's work holds its thread until the second lane's work has run on another.
    first.post([&] {
        met = second_ran.wait();
        done.raise();
    });
    second.post([&] { second_ran.raise(); });
    ASSERT_TRUE(done.wait());
    loop.stop_threads();
    EXPECT_TRUE(met);
}

TEST(NetLane, RepeatedWorkComesRoundAndNothingRunsOnceTheLaneStopped) {
    NetLoop loop;
    loop.run_threads(2);
    NetLane lane(loop);
    int turns = 0;  // only the lane touches it
    Signal five_turns;
    lane.repeat(std::chrono::microseconds(1000), [&] {
        if (++turns == 5) five_turns.raise();
    });
    ASSERT_TRUE(five_turns.wait());
    lane.stop();
    loop.stop_threads();
    const int stopped_at = turns;
    bool posted_ran = false;
    lane.post([&] { posted_ran = true; });
    // Without threads the loop runs only when polled: whatever is ready runs now.
    for (int round = 0; round < 3; ++round) loop.poll();
    EXPECT_FALSE(posted_ran);
    EXPECT_EQ(turns, stopped_at);
}
}  // namespace
