// The run clock takes any stored time, however large or broken, without an undefined
// conversion from real to whole number.

#include <gtest/gtest.h>

#include <limits>

#include "platform/screen_text.hpp"

TEST(ScreenClock, ATimePastAnyRunIsBoundedBeforeItBecomesAWholeNumber) {
    const std::string longest = ScreenText::clock(ScreenText::LONGEST_CLOCK_SECONDS);
    EXPECT_EQ(longest, "16666666666:40");
    for (const double seconds : {1e308, std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::max()})
        EXPECT_EQ(ScreenText::clock(seconds), longest) << seconds;
    EXPECT_EQ(ScreenText::clock(std::numeric_limits<double>::quiet_NaN()), "00:00");
    EXPECT_EQ(ScreenText::clock(-1e308), "00:00");
    EXPECT_EQ(ScreenText::clock(125.5), "02:05");
}
