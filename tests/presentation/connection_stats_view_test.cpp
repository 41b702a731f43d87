// The link quality line's colour: muted for a reading that is not fresh, orange from a ping
// of 150 ms or a jitter of 30 ms, else cyan.

#include "presentation/connection_stats_view.hpp"

#include <gtest/gtest.h>

#include "platform/value.hpp"

namespace {
Value reading(std::int64_t ping, std::int64_t jitter, bool fresh) {
    return Value::Dictionary{{"ping_ms", Value(ping)},
                             {"jitter_ms", Value(jitter)},
                             {"sample_count", Value(2)},
                             {"fresh", Value(fresh)}};
}

TEST(ConnectionStatsView, TheLineIsColouredByHowTheLinkIsDoing) {
    struct Case {
        const char* what;
        Value snapshot;
        Color expected;
    };
    const Case cases[] = {
        {"ping 149 and jitter 29", reading(149, 29, true), Palette::CYAN},
        {"ping 150", reading(150, 0, true), Palette::ORANGE},
        {"jitter 30", reading(40, 30, true), Palette::ORANGE},
        {"one sample, no jitter yet", reading(80, -1, true), Palette::CYAN},
        {"a stale reading", reading(-1, -1, false), Palette::MUTED},
        {"no reading at all", Value(Value::Dictionary{}), Palette::MUTED},
    };
    for (const Case& c : cases) EXPECT_EQ(ConnectionStatsView::color_of(c.snapshot), c.expected) << c.what;
}
}  // namespace
