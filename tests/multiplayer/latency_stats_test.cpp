// The latency meter: probes at most once a second, echoes timed, stale or overtaken replies
// refused, the means of the last eight round trips and changes, and a dash for what it has
// not measured.

#include "multiplayer/latency_stats.hpp"

#include <gtest/gtest.h>

namespace {
// Both helpers dereference the lookup unchecked, so the snapshot must hold its key even when
// nothing has been measured; jitter then reads -1.
std::int64_t ping(const LatencyStats& stats, std::int64_t now) {
    return stats.snapshot(now).get("ping_ms")->as_int();
}
std::int64_t jitter(const LatencyStats& stats, std::int64_t now) {
    return stats.snapshot(now).get("jitter_ms")->as_int();
}

TEST(LatencyStats, ProbesLeaveAtMostOnceASecondWithRisingNonces) {
    LatencyStats stats;
    EXPECT_EQ(stats.begin_probe(0), 1);
    // One millisecond short of the interval gives -1 instead of a nonce, and no number is used up:
    // the probe at exactly 1000 gets 2.
    EXPECT_EQ(stats.begin_probe(999), -1);
    EXPECT_EQ(stats.begin_probe(1000), 2);
    stats.reset();
    // The probe just before the reset also left at 1000, so the reset has to clear the one-second
    // wait while it keeps the nonce counter.
    EXPECT_EQ(stats.begin_probe(1000), 3) << "nonces keep rising across a reset";
}

TEST(LatencyStats, RoundTripsAndTheirChangesAreAveraged) {
    LatencyStats stats;
    const std::int64_t rtts[] = {40, 60, 50};
    std::int64_t now = 0;
    for (std::int64_t rtt : rtts) {
        const std::int64_t nonce = stats.begin_probe(now);
        ASSERT_TRUE(stats.receive_reply(nonce, now + rtt));
        now += 1000;
    }
    // (40 + 60 + 50) / 3 = 50. The last reply arrived at 2000 + 50 = 2050, so these readings are
    // 50 ms old.
    EXPECT_EQ(ping(stats, 2100), 50);
    EXPECT_EQ(jitter(stats, 2100), 15);  // (20 + 10) / 2
    EXPECT_EQ(stats.label(2100), "PING 50 ms / JITTER 15 ms");
    EXPECT_EQ(stats.sample_count(), 3);
    // Counted from that reply at 2050, the age is exactly STALE_MS, which already counts as stale.
    EXPECT_EQ(stats.label(2050 + LatencyStats::STALE_MS), "PING \u2014 / JITTER \u2014")
        << "stale readings show a dash";
}

TEST(LatencyStats, RefusedRepliesChangeNothing) {
    struct Case {
        const char* what;
        std::int64_t reply_after;
        bool twice;
        bool unknown;
    };
    const Case cases[] = {
        {"a reply at the time-out", LatencyStats::TIMEOUT_MS, false, false},
        {"a second reply to one nonce", 10, true, false},
        {"a nonce never sent", 10, false, true},
    };
    for (const Case& c : cases) {
        LatencyStats stats;
        const std::int64_t nonce = stats.begin_probe(0);
        // The first reply must be accepted, so that the one below is refused as a repeat and the
        // count stays at 1.
        if (c.twice) ASSERT_TRUE(stats.receive_reply(nonce, c.reply_after));
        EXPECT_FALSE(stats.receive_reply(c.unknown ? nonce + 5 : nonce, c.reply_after)) << c.what;
        EXPECT_EQ(stats.sample_count(), c.twice ? 1 : 0) << c.what;
    }
}

TEST(LatencyStats, AReplyOvertakenByALaterProbesReplyIsRefused) {
    LatencyStats stats;
    const std::int64_t first = stats.begin_probe(0);
    const std::int64_t second = stats.begin_probe(1000);
    ASSERT_TRUE(stats.receive_reply(second, 1100));
    EXPECT_FALSE(stats.receive_reply(first, 1200));
    // Had the late reply been taken, its 1200 ms round trip would have given a change and moved
    // the mean off 100.
    EXPECT_EQ(jitter(stats, 1200), -1) << "one sample has no change yet";
    EXPECT_EQ(ping(stats, 1200), 100);
}

TEST(LatencyStats, OnlyTheLastEightCount) {
    LatencyStats stats;
    // Thirteen rounds are needed: the step from 500 to 20 at i = 4 is a change of 480, and the
    // eight zero changes of i = 5 to 12 push it out.
    for (int i = 0; i < 13; ++i) {
        const std::int64_t now = i * 1000;
        ASSERT_TRUE(stats.receive_reply(stats.begin_probe(now), now + (i < 4 ? 500 : 20)));
    }
    EXPECT_EQ(ping(stats, 12'100), 20);
    EXPECT_EQ(jitter(stats, 12'100), 0);
}
TEST(LatencyStats, MemoryStaysBoundedHoweverLongTheLinkLives) {
    struct Case {
        const char* what;
        bool answered;
        std::size_t samples, variations, most_pending;
    };
    const Case cases[] = {
        {"every probe answered", true, LatencyStats::WINDOW, LatencyStats::WINDOW, 0},
        {"no probe answered", false, 0, 0, 3},
    };
    for (const Case& c : cases) {
        LatencyStats stats;
        for (std::int64_t i = 0; i < 100; ++i) {
            const std::int64_t now = i * LatencyStats::INTERVAL_MS;
            const std::int64_t nonce = stats.begin_probe(now);
            // Round trips run from 40 to 46 ms, well inside the interval, so an answered probe is
            // settled before the next one leaves.
            if (c.answered) stats.receive_reply(nonce, now + 40 + i % 7);
        }
        EXPECT_EQ(stats.kept_samples(), c.samples) << c.what;
        EXPECT_EQ(stats.kept_variations(), c.variations) << c.what;
        EXPECT_LE(stats.pending_count(), c.most_pending) << c.what;
    }
}
}  // namespace
