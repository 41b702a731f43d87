/*
 * Checks how pad input written as text becomes input changes. The parser turns one line into a
 * button or axis change, or refuses it with a reason; the frame reader consumes finished lines
 * from a waiting buffer and leaves in it what belongs to a later frame.
 */
#include "checks/pad_feed.hpp"

#include <gtest/gtest.h>

namespace {

struct GoodLine {
    const char* line;
    PadFeedLine::Kind kind;
    int index;
    bool pressed;
    double value;
};

TEST(PadFeedLineTest, ReadsButtonsAndAxes) {
    // The field a kind does not use is expected at its default: value 0.0 for buttons, pressed
    // false for axes.
    const GoodLine cases[] = {
        {"button 0 down", PadFeedLine::Kind::button, 0, true, 0.0},
        {"button 20 up", PadFeedLine::Kind::button, 20, false, 0.0},
        {"  button   9   down  ", PadFeedLine::Kind::button, 9, true, 0.0},
        {"axis 0 1", PadFeedLine::Kind::axis, 0, false, 1.0},
        {"axis 3 -0.75", PadFeedLine::Kind::axis, 3, false, -0.75},
        {"axis 5 0", PadFeedLine::Kind::axis, 5, false, 0.0},
    };
    for (const auto& c : cases) {
        std::string status;
        const auto parsed = PadFeedLine::parse(c.line, status);
        // An assertion, not an expectation, because the lines below dereference the result.
        ASSERT_TRUE(parsed) << c.line << ": " << status;
        EXPECT_EQ(parsed->kind, c.kind) << c.line;
        EXPECT_EQ(parsed->index, c.index) << c.line;
        EXPECT_EQ(parsed->pressed, c.pressed) << c.line;
        EXPECT_DOUBLE_EQ(parsed->value, c.value) << c.line;
    }
}

TEST(PadFeedLineTest, RefusesEveryMalformedLineWithAReason) {
    // Several cases sit just past a limit, such as button 21 and axis 6. The nan case matters
    // because it compares false with both bounds.
    const char* cases[] = {
        "",
        "button",
        "button 0",
        "button 0 held",
        "button 21 down",
        "button -1 down",
        "button 1x down",
        "button 0 down extra",
        "axis 6 0",
        "axis 0 1.5",
        "axis 0 -1.01",
        "axis 0 nan",
        "axis 0 inf",
        "axis 0 0.5x",
        "stick 0 1",
        "BUTTON 0 down",
    };
    for (const char* line : cases) {
        // A fresh string for each line, so an earlier reason cannot satisfy the check.
        std::string status;
        EXPECT_FALSE(PadFeedLine::parse(line, status)) << line;
        EXPECT_FALSE(status.empty()) << line;
    }
}

TEST(PadFeedFrameTest, ASecondChangeOfOneInputWaitsForTheNextFrame) {
    std::string waiting = "button 12 down\naxis 0 0.5\nbutton 12 up\naxis 0 0\n";
    const PadFeedFrame first = PadFeedFrame::take(waiting);
    ASSERT_EQ(first.changes.size(), 2u);
    EXPECT_TRUE(first.changes[0].pressed);
    EXPECT_DOUBLE_EQ(first.changes[1].value, 0.5);
    // Had both button changes landed in one frame, the press would be undone before it could be
    // seen.
    EXPECT_EQ(waiting, "button 12 up\naxis 0 0\n");

    const PadFeedFrame second = PadFeedFrame::take(waiting);
    ASSERT_EQ(second.changes.size(), 2u);
    EXPECT_FALSE(second.changes[0].pressed);
    EXPECT_DOUBLE_EQ(second.changes[1].value, 0.0);
    EXPECT_TRUE(waiting.empty());
}

TEST(PadFeedFrameTest, BadLinesAreRefusedAndTheGoodOnesAroundThemApplied) {
    // The last line has no newline, which marks it as unfinished.
    std::string waiting = "button 0 down\nhello\nbutton 1 down\nbutton 2";
    const PadFeedFrame frame = PadFeedFrame::take(waiting);
    ASSERT_EQ(frame.changes.size(), 2u);
    EXPECT_EQ(frame.changes[0].index, 0);
    EXPECT_EQ(frame.changes[1].index, 1);
    ASSERT_EQ(frame.refused.size(), 1u);
    EXPECT_NE(frame.refused[0].find("hello"), std::string::npos);
    EXPECT_EQ(waiting, "button 2");  // unfinished: the driver is still writing it
}

TEST(PadFeedFrameTest, AnUnfinishedLineLongerThanAnyGoodOneIsDropped) {
    // One character over the limit with no newline: it must be refused once and cleared, not left
    // waiting for an end.
    std::string waiting(PadFeedFrame::LONGEST_LINE + 1, 'x');
    const PadFeedFrame frame = PadFeedFrame::take(waiting);
    EXPECT_TRUE(frame.changes.empty());
    EXPECT_EQ(frame.refused.size(), 1u);
    EXPECT_TRUE(waiting.empty());
}

}  // namespace
