/*
 * Checks the icons that a completion bitmask gives.
 */
#include "sectors/gate_ui.hpp"

#include <gtest/gtest.h>

namespace {

TEST(GateUi, CompletionIconsByMask) {
    using Icons = std::vector<std::string>;
    // In 9, bits 0 and 3 are set but only bit 0 gives a ring; 15 gives the triangle.
    const std::pair<int, Icons> cases[] = {
        {0, {}}, {1, {"ring"}}, {5, {"ring", "ring"}}, {7, {"ring", "ring", "ring"}},
        {8, {}}, {9, {"ring"}}, {15, {"triangle"}},    {31, {"triangle"}},
    };
    for (const auto& [mask, icons] : cases) EXPECT_EQ(GateUi::completion_icons(mask), icons) << mask;
}

}  // namespace
