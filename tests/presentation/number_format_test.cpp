/*
 * Checks how digits get their thousands commas, in free text and as plain integers, and how the
 * cache behind the text version fills and empties. One table of inputs and results serves two
 * tests, the second of which feeds the formatter its own output. The cache outlives a single test,
 * so the last test first brings it to a known size and only then counts entries.
 */
#include "presentation/number_format.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Case {
    const char* text;
    const char* grouped;
};

const Case CASES[] = {
    {"12345 SHARDS", "12,345 SHARDS"},
    {"1234", "1,234"},
    {"999", "999"},
    {"-1234567", "-1,234,567"},
    {"1234.5", "1,234.5"},
    {"1000000.", "1,000,000."},
    {"1500/2000", "1,500/2,000"},
    {"+1234 SHARDS", "+1,234 SHARDS"},
    {"#12345", "#12,345"},
    {"00012", "00,012"},
    {"3456:12", "3,456:12"},
    {"12345.a", "12,345.a"},
    {"PAY 1234, THEN 5678", "PAY 1,234, THEN 5,678"},
    // Left as written.
    {"12,345", "12,345"},
    {"1234.5.6", "1234.5.6"},
    {"build 8.9.6.6.0", "build 8.9.6.6.0"},
    {"x1000", "x1000"},
    {"1000x", "1000x"},
    {"[1234]", "[1234]"},
    {"1234-2000", "1234-2000"},
    {"1234_5", "1234_5"},
    {"12:3456", "12:3456"},
    {"0.1234", "0.1234"},
    {"NO DIGITS HERE", "NO DIGITS HERE"},
    {"", ""},
};

TEST(NumberFormat, GroupsFreeStandingNumbersOfFourOrMoreDigits) {
    for (const Case& c : CASES) EXPECT_EQ(NumberFormat::ui(c.text), c.grouped) << "input: " << c.text;
}

// Text may pass through the formatter more than once, so a number that already has commas must
// come back as it is.
TEST(NumberFormat, GroupingTwiceChangesNothing) {
    for (const Case& c : CASES) EXPECT_EQ(NumberFormat::ui(NumberFormat::ui(c.text)), c.grouped) << c.text;
}

TEST(NumberFormat, IntegersGetACommaBeforeEveryGroupOfThree) {
    EXPECT_EQ(NumberFormat::integer(2000000000), "2,000,000,000");
    EXPECT_EQ(NumberFormat::integer(0), "0");
    EXPECT_EQ(NumberFormat::integer(123), "123");
    EXPECT_EQ(NumberFormat::integer(-1234567), "-1,234,567");
    // The smallest 64-bit value has no positive counterpart in its type, so simply flipping the
    // sign before grouping would overflow.
    EXPECT_EQ(NumberFormat::integer(INT64_MIN), "-9,223,372,036,854,775,808");
    // The text version groups the digits as written; going through a number would lose the leading
    // zeros.
    EXPECT_EQ(NumberFormat::integer("00012"), "00,012");
}

TEST(NumberFormat, CacheIsEmptiedWholeWhenFullBeforeTheNextNewText) {
    // Earlier tests may have left entries: feed new texts until the first emptying shows.
    int fed = 0;
    std::size_t before = NumberFormat::cache_size();
    while (true) {
        NumberFormat::ui("warm " + std::to_string(fed++));
        const std::size_t now = NumberFormat::cache_size();
        ASSERT_LE(now, NumberFormat::CACHE_LIMIT);
        // The size grows or stays the same until the emptying, so the first fall marks it.
        if (now < before) break;
        before = now;
        ASSERT_LT(fed, 2000);
    }
    // The text that set off the emptying is stored after it, hence one entry and not zero.
    ASSERT_EQ(NumberFormat::cache_size(), 1u);
    // Adds 511 new texts to the one left over, which fills the cache to exactly 512.
    for (int i = 1; i < 512; ++i) NumberFormat::ui("fill " + std::to_string(i * 1000));
    EXPECT_EQ(NumberFormat::cache_size(), 512u);
    EXPECT_EQ(NumberFormat::ui("fill 5000"), "fill 5,000");  // seen before: no new entry
    EXPECT_EQ(NumberFormat::cache_size(), 512u);
    // The 513th distinct text finds the cache full: all 512 entries go and this one stays.
    EXPECT_EQ(NumberFormat::ui("one more 5000"), "one more 5,000");
    EXPECT_EQ(NumberFormat::cache_size(), 1u);
}
}  // namespace
