/*
 * Checks rectangle edges exactly on and just inside the boundary, and hex colours parsed and
 * written back.
 */
#include "platform/geometry.hpp"

#include <gtest/gtest.h>

TEST(Rect2, EdgesAreHalfOpenAndTouchingRectanglesDoNotOverlap) {
    // Covers x from 10 to 40 and y from 20 to 60: x 40 is already outside, while a neighbour
    // starting at 39.5 overlaps by half a unit.
    const Rect2 box{10, 20, 30, 40};
    EXPECT_TRUE(box.contains({10, 20}));
    EXPECT_FALSE(box.contains({40, 30}));
    EXPECT_FALSE(box.contains({20, 60}));
    EXPECT_FALSE(box.intersects(Rect2{40, 20, 5, 5}));
    EXPECT_TRUE(box.intersects(Rect2{39.5, 20, 5, 5}));
}

TEST(Color, HexRoundTripAndRefusal) {
    const struct { const char* text; bool valid; } cases[] = {
        {"60eadf", true}, {"#ff9862", true}, {"09121fcc", true}, {"12345", false}, {"zzzzzz", false}, {"", false}};
    for (const auto& c : cases) {
        const auto parsed = Color::parse_hex(c.text);
        EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
    }
    EXPECT_EQ(Color::hex("60eadf").to_hex(), "60eadf");
    EXPECT_EQ(Color::hex("09121fcc").to_hex(true), "09121fcc");
}
