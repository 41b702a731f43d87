/*
 * Checks that a seed fixes the whole sequence of draws, that the state survives a trip through
 * text, and that the range and normal helpers keep their bounds, mean and deviation. Sequences are
 * compared as blocks of raw draws, and each block moves its generator on, so the order of calls
 * matters. Fixed seeds make every result repeat from run to run.
 */
#include "platform/rng.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

std::vector<std::uint32_t> draws(Rng& rng, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(rng.next_u32());
    return out;
}

}  // namespace

TEST(Rng, SameSeedSameSequenceOtherSeedOtherSequence) {
    Rng a(1234), b(1234), c(1235);
    const auto first = draws(a, 64);
    EXPECT_EQ(first, draws(b, 64));
    EXPECT_NE(first, draws(c, 64));
    Rng reseeded(99);
    draws(reseeded, 10);
    // Ten draws have left this generator mid-sequence, so the match below holds only if seed()
    // replaces the state completely.
    reseeded.seed(1234);
    EXPECT_EQ(first, draws(reseeded, 64));
}

TEST(Rng, ContinuesIdenticallyAfterSaveAndRestore) {
    for (const std::uint64_t seed : {0ULL, 42ULL, 0xFFFFFFFFFFFFFFFFULL}) {
        Rng original(seed);
        draws(original, 100);
        const std::string saved = original.state_text();
        // Seed 7 is none of the tested seeds, so matching draws can only come from the restored
        // text.
        Rng restored(7);
        ASSERT_TRUE(restored.set_state_text(saved)) << saved;
        EXPECT_EQ(restored.state(), original.state());
        EXPECT_EQ(draws(restored, 50), draws(original, 50)) << saved;
        EXPECT_EQ(restored.randi_range(0, 1000), original.randi_range(0, 1000));
    }
}

TEST(Rng, StateTextIsSignedDecimal) {
    Rng rng;
    rng.set_state(0xFFFFFFFFFFFFFFFFULL);
    EXPECT_EQ(rng.state_text(), "-1");
    // The unsigned state is written as two's complement: the top bit alone is the lowest signed
    // value, all bits set is -1.
    rng.set_state(1ULL << 63);
    EXPECT_EQ(rng.state_text(), "-9223372036854775808");
    rng.set_state(12345);
    EXPECT_EQ(rng.state_text(), "12345");
}

TEST(Rng, SetStateTextTakesSignedDecimalAndRefusesJunk) {
    const std::pair<const char*, std::uint64_t> accepted[] = {{"0", 0},
                                                              {"12345", 12345},
                                                              {"+77", 77},
                                                              {"-1", 0xFFFFFFFFFFFFFFFFULL},
                                                              {"9223372036854775807", 0x7FFFFFFFFFFFFFFFULL},
                                                              {"-9223372036854775808", 1ULL << 63}};
    for (const auto& [text, state] : accepted) {
        Rng rng;
        EXPECT_TRUE(rng.set_state_text(text)) << text;
        EXPECT_EQ(rng.state(), state) << text;
    }
    // The whole text has to be one number: spaces, a second sign or trailing characters refuse it.
    // The last three overflow; 9223372036854775808 is 2^63, one past the signed maximum, although
    // it would fit the unsigned state.
    const char* refused[] = {"",
                             "+",
                             "-",
                             "abc",
                             "12a",
                             " 1",
                             "1 ",
                             "1.0",
                             "--1",
                             "+-1",
                             "0x10",
                             "9223372036854775808",
                             "-9223372036854775809",
                             "99999999999999999999"};
    for (const char* text : refused) {
        Rng rng(5);
        const std::uint64_t before = rng.state();
        EXPECT_FALSE(rng.set_state_text(text)) << '"' << text << '"';
        EXPECT_EQ(rng.state(), before) << text;
    }
}

TEST(Rng, RangesStayInsideAndReachBothEnds) {
    Rng rng(2024);
    std::set<std::int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::int64_t whole = rng.randi_range(-2, 2);
        ASSERT_GE(whole, -2);
        ASSERT_LE(whole, 2);
        seen.insert(whole);
        const double real = rng.randf();
        ASSERT_GE(real, 0.0);
        ASSERT_LT(real, 1.0);
        const double ranged = rng.randf_range(0.2, 0.55);
        ASSERT_GE(ranged, 0.2);
        ASSERT_LT(ranged, 0.55);
    }
    EXPECT_EQ(seen, (std::set<std::int64_t>{-2, -1, 0, 1, 2}));
    // Equal bounds give that value, and reversed bounds work as if swapped.
    EXPECT_EQ(rng.randi_range(9, 9), 9);
    const std::int64_t reversed = rng.randi_range(5, 3);
    EXPECT_TRUE(reversed >= 3 && reversed <= 5);
    const std::int64_t wide = rng.randi_range(0, std::int64_t{1} << 40);
    EXPECT_TRUE(wide >= 0 && wide <= (std::int64_t{1} << 40));
    // Counting both ends, this span holds 2^64 values, which wraps to 0 in 64 bits.
    rng.randi_range(INT64_MIN, INT64_MAX);  // the full span must not divide by zero
}

TEST(Rng, NormalDrawsHaveTheAskedMeanAndDeviation) {
    Rng rng(77);
    constexpr int COUNT = 20000;
    double sum = 0, sum_squares = 0;
    for (int i = 0; i < COUNT; ++i) {
        const double x = rng.randfn(5.0, 2.0);
        ASSERT_TRUE(std::isfinite(x));
        sum += x;
        sum_squares += x * x;
    }
    const double mean = sum / COUNT;
    // With 20000 draws the mean's standard error is 2 / sqrt(20000), about 0.014, so 0.05 leaves
    // roughly 3.5 of them.
    EXPECT_NEAR(mean, 5.0, 0.05);
    EXPECT_NEAR(std::sqrt(sum_squares / COUNT - mean * mean), 2.0, 0.05);
}
