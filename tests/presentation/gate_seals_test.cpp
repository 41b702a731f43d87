/*
 * Checks which icons GateSeals shows for a completion bitmask and which loosely typed values it
 * accepts as one.
 */
#include "presentation/gate_seals.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GateSeals, CompletionIconsByMask) {
    using Icons = std::vector<std::string>;
    // Each of the low three bits gives a ring, so 5 (binary 101) gives two. The fourth bit alone
    // shows nothing, but all four together become a single triangle, and the extra bit in 31
    // changes nothing.
    const std::pair<int, Icons> cases[] = {
        {0, {}}, {1, {"ring"}}, {5, {"ring", "ring"}}, {7, {"ring", "ring", "ring"}},
        {8, {}}, {9, {"ring"}}, {15, {"triangle"}},    {31, {"triangle"}},
    };
    for (const auto& [mask, icons] : cases) EXPECT_EQ(GateSeals::completion_icons(mask), icons) << mask;
}

TEST(GateSeals, CompletionMasksFromTheService) {
    // 8 and 14 are refused while 15 passes: the fourth bit needs the lower three. Whole floats
    // count, strings do not.
    const std::pair<Value, bool> cases[] = {
        {Value(0), true},    {Value(7), true},         {Value(7.0), true},  {Value(15), true},
        {Value(-1), false},  {Value(8), false},        {Value(14), false},  {Value(16), false},
        {Value(3.5), false}, {Value(HUGE_VAL), false}, {Value("7"), false},
    };
    for (const auto& [value, accepted] : cases)
        EXPECT_EQ(GateSeals::valid_completion_mask(value), accepted) << value.as_float();
}

}  // namespace
