/*
 * Draws frames through a headless Display and checks frames_rasterized to see which of them were
 * filled and which kept the pixels of the frame before. Each test opens a display of its own, and
 * its expected counts add up over the draws, so adding or moving a draw_square call changes the
 * numbers after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/canvas_scenes.hpp"
#include "platform/display.hpp"

namespace {
void draw_square(Display& display, Color color, Color clear = {0, 0, 0, 1}) {
    Canvas& canvas = display.begin_frame(clear);
    canvas.draw_rect({100, 100, 50, 50}, color);
    display.end_frame();
}
}  // namespace

TEST(StillFrame, AFrameDrawnAsTheLastIsNotFilledAgain) {
    Display display;
    std::string status;
    ASSERT_TRUE(display.open(canvas_scenes::headless_settings(), status)) << status;
    draw_square(display, canvas_scenes::RED);
    const auto first = display.read_pixels();
    EXPECT_EQ(display.frames_rasterized(), 1u);
    draw_square(display, canvas_scenes::RED);
    EXPECT_EQ(display.frames_rasterized(), 1u);
    // The count alone can't show what a skipped frame leaves behind, so the pixels are compared as
    // well: the first picture must still be there.
    EXPECT_EQ(display.read_pixels(), first);
}

TEST(StillFrame, AChangedFrameIsFilledAgain) {
    Display display;
    std::string status;
    ASSERT_TRUE(display.open(canvas_scenes::headless_settings(), status)) << status;
    draw_square(display, canvas_scenes::RED);
    const auto red = display.read_pixels();
    draw_square(display, canvas_scenes::GREEN);
    EXPECT_EQ(display.frames_rasterized(), 2u);
    EXPECT_NE(display.read_pixels(), red);
    draw_square(display, canvas_scenes::GREEN, Color::hex("09121f"));  // only the clear colour differs
    EXPECT_EQ(display.frames_rasterized(), 3u);
    // The square covers 100 to 150 on both axes, so the first pixel lies outside it and shows the
    // clear colour alone.
    EXPECT_EQ(display.read_pixels()[0], Color::hex("09121f").to_rgba32());
}

TEST(StillFrame, APictureMadeSinceTheLastFrameFillsItAgain) {
    Display display;
    std::string status;
    ASSERT_TRUE(display.open(canvas_scenes::headless_settings(), status)) << status;
    draw_square(display, canvas_scenes::RED);
    // The picture is never drawn. Both frames hold the same square, so only the making of the
    // texture can raise the count to 2, and below only the freeing can raise it to 3.
    const Texture picture = display.create_texture(64, 64, canvas_scenes::quarters_picture());
    ASSERT_TRUE(picture.valid());
    draw_square(display, canvas_scenes::RED);
    EXPECT_EQ(display.frames_rasterized(), 2u);
    display.free_texture(picture);
    draw_square(display, canvas_scenes::RED);
    EXPECT_EQ(display.frames_rasterized(), 3u);
    draw_square(display, canvas_scenes::RED);
    EXPECT_EQ(display.frames_rasterized(), 3u);
}
