/*
 * Checks how a panel style with a width per side and a radius per corner is reduced to a simple
 * box, and how such styles look once drawn. The first test compares numbers and needs no canvas.
 * The others draw one theme style each on a headless canvas, finish the frame and then sample the
 * fill, borders and corners.
 */
#include "presentation/flat_style.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "headless_canvas.hpp"
#include "presentation/ui_theme.hpp"

namespace {
// Sets widths and radii and leaves the rest of the style at its defaults.
FlatStyle with_widths(FlatStyle::Sides widths, FlatStyle::Corners radii) {
    FlatStyle style;
    style.border_width = widths;
    style.corner_radius = radii;
    return style;
}

TEST(FlatStyleBox, OneWidthAndOneRadiusStandForAll) {
    struct Case {
        FlatStyle::Sides widths;
        FlatStyle::Corners radii;
        float width;
        float radius;
    };
    // The width shared by most sides wins, so {3, 1, 1, 1} gives 1. For the corners the rows
    // expect the largest radius: {13, 13, 0, 0} gives 13 and {4, 6, 6, 4} gives 6.
    const Case cases[] = {
        {{2, 2, 2, 2}, {10, 10, 10, 10}, 2, 10},
        {{3, 1, 1, 1}, {10, 10, 10, 10}, 1, 10},  // a rail: the other three sides win
        {{0, 0, 0, 1}, {13, 13, 0, 0}, 0, 13},    // a header cap
        {{2, 2, 1, 1}, {4, 6, 6, 4}, 1, 6},       // a tie goes to the smaller width
    };
    for (const Case& c : cases) {
        const StyleBox box = with_widths(c.widths, c.radii).to_style_box();
        EXPECT_EQ(box.border_width, c.width);
        EXPECT_EQ(box.corner_radius, c.radius);
    }
    // The 5 becomes the left and right content margins and the 3 the top and bottom ones; distinct
    // values reveal a swap.
    const StyleBox margins = UiTheme::margins(UiTheme::SURFACE, UiTheme::EDGE, 14, 5, 3)->to_style_box();
    EXPECT_EQ(margins.content_margin_left, 5);
    EXPECT_EQ(margins.content_margin_top, 3);
    EXPECT_EQ(margins.content_margin_right, 5);
    EXPECT_EQ(margins.content_margin_bottom, 3);
}

class FlatStyleDrawing : public HeadlessCanvas {
protected:
    static float brightness(Color c) { return c.r + c.g + c.b; }
    // One-unit edges may spread over two rows once anti-aliased, so look at a few.
    float brightest(int x, int top, int bottom) const {
        float most = 0;
        for (int y = top; y < bottom; ++y) most = std::max(most, brightness(pixel(x, y)));
        return most;
    }
};

TEST_F(FlatStyleDrawing, UniformPanelFillsAndBorders) {
    UiTheme::panel(UiTheme::RAISED, UiTheme::ACCENT, 10)->draw(canvas(), {100, 100, 200, 60});
    finish();
    EXPECT_LOOKS_LIKE(pixel(200, 130), UiTheme::RAISED);
    EXPECT_GT(brightest(200, 99, 102), brightness(UiTheme::RAISED) + 0.2f) << "the 1-wide border shows";
    // The panel's own corner point must stay black, since the rounding cuts it away.
    EXPECT_LOOKS_LIKE(pixel(100, 100), BLACK) << "rounded corner";
}

TEST_F(FlatStyleDrawing, HeaderCapHasOnlyABottomBorderAndSquareLowerCorners) {
    UiTheme::header_cap()->draw(canvas(), {100, 100, 200, 28});
    finish();
    EXPECT_LOOKS_LIKE(pixel(200, 114), UiTheme::RAISED);
    // A top border would brighten one of these rows; the 0.01 only absorbs rounding of colour
    // values.
    EXPECT_LE(brightest(200, 99, 102), brightness(UiTheme::RAISED) + 0.01f) << "no top border";
    EXPECT_LOOKS_LIKE(pixel(101, 114), UiTheme::RAISED) << "no left border";
    EXPECT_LOOKS_LIKE(pixel(101, 102), BLACK) << "rounded upper corner";
    EXPECT_LOOKS_LIKE(pixel(101, 124), UiTheme::RAISED) << "square lower corner";
    EXPECT_GT(brightest(200, 125, 129), brightness(UiTheme::RAISED) + 0.05f)
        << "the lighter bottom border shows";
}

TEST_F(FlatStyleDrawing, RailWidensTheLeftBorder) {
    UiTheme::variant(UiTheme::RAISED, UiTheme::ACCENT, 10, 6, false)->draw(canvas(), {100, 200, 200, 60});
    finish();
    // These columns would already show the fill if the left border were 1 wide like the others.
    for (const int x : {101, 103, 104}) EXPECT_LOOKS_LIKE(pixel(x, 230), UiTheme::ACCENT) << x;
    EXPECT_LOOKS_LIKE(pixel(110, 230), UiTheme::RAISED);
    EXPECT_LOOKS_LIKE(pixel(200, 230), UiTheme::RAISED);
    // The sample is 4 units from the right edge, where a border as wide as the rail would show.
    EXPECT_LOOKS_LIKE(pixel(296, 230), UiTheme::RAISED) << "right border stays 1 wide";
}

TEST_F(FlatStyleDrawing, TranslucentFillShowsNoBorderUnderneath) {
    UiTheme::selected_mark(canvas(), {100, 300, 200, 60}, UiTheme::ACCENT, 10);
    finish();
    // Black has to shine through the 10% fill. A border shape painted solid beneath the fill would
    // tint the middle far more strongly.
    EXPECT_LOOKS_LIKE(pixel(200, 330), over(UiTheme::ACCENT.with_alpha(0.1f), BLACK));
    // On the edge the border's 75% lies over the fill, not directly over black, so the two blends
    // are nested in that order.
    EXPECT_LOOKS_LIKE(pixel(101, 330),
                      over(UiTheme::ACCENT.with_alpha(0.75f), over(UiTheme::ACCENT.with_alpha(0.1f), BLACK)));
}
}  // namespace
