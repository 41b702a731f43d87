/*
 * Lays out plain blocks of known minimum size in row, column, grid, margin and panel containers
 * and compares the resulting rectangles with sums done by hand. Each test builds its container in
 * the form, calls layout() and only then reads the rectangles, which are relative to the parent.
 */
#include "platform/ui/box_container.hpp"
#include "platform/ui/grid_container.hpp"
#include "platform/ui/margin_container.hpp"
#include "platform/ui/panel_container.hpp"
#include "ui_fixture.hpp"

namespace {
// Adds an empty control whose size comes from `minimum` alone, so that no text or style enters the
// sums. By default it fills its cell both ways without asking for spare space.
Control& block(Control& parent, Vec2 minimum, SizeFlags h = SizeFlags::Fill, SizeFlags v = SizeFlags::Fill) {
    auto& child = parent.add<Control>();
    child.set_custom_minimum_size(minimum);
    child.set_h_size_flags(h);
    child.set_v_size_flags(v);
    return child;
}
}  // namespace

using Containers = UiTest;

TEST_F(Containers, RowSharesSpareWidthAmongExpandingChildren) {
    auto& row = add<HBoxContainer>();
    row.set_separation(10);
    row.set_rect({50, 50, 400, 40});
    Control& label = block(row, {100, 20}, SizeFlags::Fill, SizeFlags::ShrinkCenter);
    Control& slider = block(row, {100, 26}, SizeFlags::Fill | SizeFlags::Expand);
    Control& readout = block(row, {60, 20}, SizeFlags::ShrinkEnd, SizeFlags::ShrinkEnd);
    layout();
    EXPECT_EQ(label.rect(), (Rect2{0, 10, 100, 20}));
    // The minimum widths and two gaps take 260 + 20 of the 400, and the remaining 120 go to the
    // only expanding child: 100 + 120 = 220. The readout then starts at 110 + 220 + 10 = 340.
    EXPECT_EQ(slider.rect(), (Rect2{110, 0, 220, 40}));
    EXPECT_EQ(readout.rect(), (Rect2{340, 20, 60, 20}));
    // The row stands at {50, 50}, which global_position adds to the slider's own {110, 0}.
    EXPECT_EQ(slider.global_position(), (Vec2{160, 50}));
    // The minimum is 100 + 100 + 60 plus two gaps of 10 wide, and as high as the tallest child,
    // whatever size the row was given.
    EXPECT_EQ(row.minimum_size(metrics), (Vec2{280, 26}));
}

TEST_F(Containers, ColumnSkipsHiddenChildrenAndCentresShrinkingOnes) {
    auto& column = add<VBoxContainer>();
    column.set_separation(5);
    column.set_rect({0, 0, 200, 300});
    Control& top = block(column, {50, 30});
    // A hidden child takes neither its height nor a gap: the next one starts at 30 + 5 = 35, and
    // the growing one at 35 + 20 + 5 = 60 with the 240 left over.
    block(column, {50, 999}).set_visible(false);
    Control& centred = block(column, {80, 20}, SizeFlags::ShrinkCenter);
    Control& grows = block(column, {50, 40}, SizeFlags::Fill, SizeFlags::Fill | SizeFlags::Expand);
    layout();
    EXPECT_EQ(top.rect(), (Rect2{0, 0, 200, 30}));
    EXPECT_EQ(centred.rect(), (Rect2{60, 35, 80, 20}));
    EXPECT_EQ(grows.rect(), (Rect2{0, 60, 200, 240}));
}

TEST_F(Containers, GridSizesColumnsAndRowsByTheirLargestChild) {
    auto& grid = add<GridContainer>(3);
    grid.set_separation(10, 4);
    grid.set_rect({0, 0, 500, 100});
    Control& a = block(grid, {40, 20});
    Control& b = block(grid, {100, 10}, SizeFlags::Fill | SizeFlags::Expand);
    block(grid, {30, 30});
    Control& d = block(grid, {60, 10});
    Control& e = block(grid, {20, 10}, SizeFlags::ShrinkBegin);
    layout();
    // Columns 60, 100 + spare, 30; rows 30 and 10.
    EXPECT_EQ(a.rect(), (Rect2{0, 0, 60, 30}));
    // The spare width goes to the column of the expanding child, which becomes 390 wide. The
    // second row starts below the first and one gap, at 30 + 4 = 34.
    EXPECT_EQ(b.rect(), (Rect2{70, 0, 500 - 60 - 30 - 20, 30}));
    EXPECT_EQ(d.rect(), (Rect2{0, 34, 60, 10}));
    // ShrinkBegin keeps this child at its own 20 at the start of the 390 wide column.
    EXPECT_EQ(e.rect(), (Rect2{70, 34, 20, 10}));
    EXPECT_EQ(grid.minimum_size(metrics), (Vec2{60 + 100 + 30 + 20, 44}));
}

TEST_F(Containers, MarginAndPanelInsetTheirChildren) {
    auto& margin = add<MarginContainer>(16.0);
    margin.set_rect({0, 0, 200, 100});
    Control& inside_margin = block(margin, {10, 10});
    auto& panel = add<PanelContainer>();
    panel.set_rect({0, 0, 200, 100});
    Control& inside_panel = block(panel, {10, 10});
    layout();
    // 16 on each side takes 32 from both lengths: 200 becomes 168 and 100 becomes 68. The minimum
    // grows by the same 32, from 10 to 42.
    EXPECT_EQ(inside_margin.rect(), (Rect2{16, 16, 168, 68}));
    // The margins are read from the theme in use, so the test holds when the panel style changes.
    const StyleBox style = panel.theme_style(ThemeStyle::Panel);
    EXPECT_EQ(inside_panel.rect(), (Rect2{style.content_margin_left, style.content_margin_top,
                                          200 - style.content_margin_left - style.content_margin_right,
                                          100 - style.content_margin_top - style.content_margin_bottom}));
    EXPECT_EQ(margin.minimum_size(metrics), (Vec2{42, 42}));
}
