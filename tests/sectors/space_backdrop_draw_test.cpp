/*
 * Draws sector backdrops on a headless display and compares the pixels read back, to show that a
 * picture depends on the index alone, that indices wrap at 32 and that painting stays inside the
 * given rectangle.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/os.hpp"
#include "sectors/space_backdrop.hpp"

namespace {

// Backdrops drawn on a headless display and read back as pixels.
class SpaceBackdropDrawing : public ::testing::Test {
protected:
    static constexpr Rect2 CELL{60, 100, 136, 130};

    void SetUp() override {
        DisplaySettings settings;
        settings.headless = true;
        settings.font_path = (Os::executable_dir() / "assets" / "fonts" / "Play-Regular.ttf").string();
        std::string status;
        ASSERT_TRUE(display.open(settings, status)) << status;
    }

    std::vector<std::uint32_t> picture(SpaceBackdrop& backdrop, int index, const Rect2& rect = CELL) {
        // The frame starts as opaque black, so leftovers of an earlier picture cannot affect a
        // comparison.
        Canvas& canvas = display.begin_frame({0, 0, 0, 1});
        backdrop.draw(canvas, rect, index);
        display.end_frame();
        return display.read_pixels();
    }

    // A member of the fixture, so it outlives the backdrops in the tests that hold a pointer to
    // it.
    Display display;
};

TEST_F(SpaceBackdropDrawing, TheSameIndexPaintsTheSamePicture) {
    SpaceBackdrop backdrop(&display);
    const std::vector<std::uint32_t> first = picture(backdrop, 5);
    ASSERT_EQ(first.size(), 1280u * 720u);
    EXPECT_EQ(picture(backdrop, 5), first) << "the next frame";
    SpaceBackdrop another(&display);
    EXPECT_EQ(picture(another, 5), first) << "a fresh backdrop, as at the next launch";
    EXPECT_NE(picture(backdrop, 6), first);
}

TEST_F(SpaceBackdropDrawing, IndicesWrapAroundTheSectors) {
    SpaceBackdrop backdrop(&display);
    const Rect2 arena{70, 120, 1140, 520};
    EXPECT_EQ(picture(backdrop, 32, arena), picture(backdrop, 0, arena)) << "32 paints 1-1";
    EXPECT_EQ(picture(backdrop, -1, arena), picture(backdrop, 31, arena)) << "-1 paints 5-3";
}

// Sector 2-8's planet sits on the right edge of a gallery cell: what lies past the edge is
// left as it was.
TEST_F(SpaceBackdropDrawing, PaintsOnlyInsideItsRectangle) {
    SpaceBackdrop backdrop(&display);
    const std::vector<std::uint32_t> pixels = picture(backdrop, 15);
    // Pixels are stored row by row, 1280 to a row.
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 1280 + x]; };
    const std::uint32_t black = 0x000000ff;
    EXPECT_NE(at(128, 165), black);
    EXPECT_NE(at(194, 146), black) << "the planet inside the edge";
    // The cell spans x 60 to 196 and y 100 to 230. These points lie just outside its right, left,
    // top and bottom edges, with x = 198 only four pixels from the planet pixel tested above.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{198, 146}, {50, 165}, {128, 90}, {128, 240}})
        EXPECT_EQ(at(x, y), black) << x << "," << y;
    EXPECT_TRUE(backdrop.planet(15).valid());
    EXPECT_TRUE(backdrop.texture(35).valid());
}

}  // namespace
