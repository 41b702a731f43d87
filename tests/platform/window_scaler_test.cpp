/*
 * Compares the window pictures that WindowScaler makes from a 1280x720 canvas frame. Rescaling
 * just a changed area must give the same pixels as rescaling the whole frame, and so must
 * splitting the work between threads. Other tests check the black bars around the picture, the
 * swapped channel order and that thin lines stay visible when shrunk. Random frames make a
 * misplaced pixel show up, and fixed seeds make a failure repeatable.
 */
#include "platform/window_scaler.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int CANVAS_WIDTH = 1280, CANVAS_HEIGHT = 720;
constexpr std::uint32_t BAR = SoftwareRasterizer::pack(0, 0, 0, 255);

struct WindowSize {
    const char* label;
    int width, height;
};

const WindowSize WINDOW_SIZES[] = {
    {"fullscreen 1920x1080", 1920, 1080}, {"shrunk 1000x560", 1000, 560}, {"laptop 1366x768", 1366, 768},
    {"bars above and below", 1280, 1024}, {"bars beside", 1600, 720},     {"odd 997x563", 997, 563},
    {"canvas size", 1280, 720},
};

// Neighbouring pixels are unrelated, so sampling even one pixel off changes the result, which a
// smooth picture could hide.
std::vector<std::uint32_t> noise_frame(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(CANVAS_WIDTH) * CANVAS_HEIGHT);
    for (std::uint32_t& pixel : frame) pixel = random();
    return frame;
}

std::vector<std::uint32_t> uniform_frame(std::uint32_t color) {
    return std::vector<std::uint32_t>(static_cast<std::size_t>(CANVAS_WIDTH) * CANVAS_HEIGHT, color);
}

// New pixels inside `area` only.
std::vector<std::uint32_t> changed_inside(std::vector<std::uint32_t> frame, const RasterArea& area,
                                          unsigned seed) {
    // The frame is a copy, so the caller still has the old picture to start the next case from.
    std::mt19937 random(seed);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            frame[static_cast<std::size_t>(y) * CANVAS_WIDTH + x] = random();
    return frame;
}

// Right and bottom are exclusive: the area {5, 5, 6, 6} holds only the pixel (5, 5).
bool inside(const RasterArea& area, int x, int y) {
    return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

std::string where(const WindowSize& size, const char* area_label) {
    return std::string(size.label) + ", " + area_label;
}

// Index 0 is the lowest byte of the packed word.
int channel(std::uint32_t color, int index) { return static_cast<int>((color >> (8 * index)) & 0xFF); }
}  // namespace

TEST(WindowScaler, AreasScaledAgainMatchTheWholeFrameScaled) {
    const struct {
        const char* label;
        RasterArea area;
    } areas[] = {
        {"top left corner", {0, 0, 40, 30}},
        {"bottom right corner", {1240, 690, 1280, 720}},
        {"full-height strip", {600, 0, 700, 720}},
        {"one row across", {0, 300, 1280, 301}},
        {"one pixel", {5, 5, 6, 6}},
        {"right edge column", {1279, 100, 1280, 400}},
        {"whole frame", {0, 0, 1280, 720}},
    };
    const std::vector<std::uint32_t> before = noise_frame(1);
    for (const WindowSize& size : WINDOW_SIZES) {
        WindowScaler scaler(CANVAS_WIDTH, CANVAS_HEIGHT, false, 1);
        WindowScaler whole(CANVAS_WIDTH, CANVAS_HEIGHT, false, 1);
        for (const auto& [label, area] : areas) {
            // Each case must start from the old frame again, since the scaler still shows the
            // previous area's change. Without this step, that leftover would count as a
            // difference.
            scaler.scale_whole(before, size.width, size.height);
            // Has to be a copy, because scale_area changes the scaler's own pixels.
            const std::vector<std::uint32_t> shown_before = scaler.pixels();
            const std::vector<std::uint32_t> after = changed_inside(before, area, 2);
            // Takes an area in canvas pixels and returns one in window pixels, which is why it is
            // compared with window positions below.
            const RasterArea updated = scaler.scale_area(after, area);
            whole.scale_whole(after, size.width, size.height);
            ASSERT_EQ(scaler.pixels().size(), static_cast<std::size_t>(size.width) * size.height);
            EXPECT_TRUE(scaler.pixels() == whole.pixels()) << where(size, label);
            EXPECT_FALSE(updated.right <= updated.left || updated.bottom <= updated.top)
                << where(size, label);
            // Counts the window pixels that changed but lie outside the reported area. A caller
            // that presents only that area would leave them stale on screen. Counting first gives
            // one message per case instead of up to two million.
            int outside_changed = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * size.width + x;
                    if (whole.pixels()[at] != shown_before[at] && !inside(updated, x, y)) ++outside_changed;
                }
            EXPECT_EQ(outside_changed, 0) << where(size, label);
        }
    }
}

TEST(WindowScaler, BandsOfThreadsGiveTheSamePicture) {
    const std::vector<std::uint32_t> frame = noise_frame(3);
    for (const WindowSize& size : WINDOW_SIZES) {
        // The two scalers differ only in the last argument, 1 against 4, so any difference comes
        // from how the work is split.
        WindowScaler alone(CANVAS_WIDTH, CANVAS_HEIGHT, false, 1);
        WindowScaler shared(CANVAS_WIDTH, CANVAS_HEIGHT, false, 4);
        alone.scale_whole(frame, size.width, size.height);
        shared.scale_whole(frame, size.width, size.height);
        EXPECT_TRUE(alone.pixels() == shared.pixels()) << size.label;
    }
}

TEST(WindowScaler, BarsStayBlackAndAUniformColourScalesToItself) {
    constexpr std::uint32_t COLOR = SoftwareRasterizer::pack(200, 120, 40, 255);
    // The same colour with its first and third components exchanged, which is what the swapping
    // scaler must produce.
    constexpr std::uint32_t SWAPPED = SoftwareRasterizer::pack(40, 120, 200, 255);
    const struct {
        const char* label;
        bool swap_red_blue;
        std::uint32_t shown;
    } layouts[] = {{"as packed", false, COLOR}, {"red and blue swapped", true, SWAPPED}};
    const std::vector<std::uint32_t> frame = uniform_frame(COLOR);
    for (const WindowSize& size : WINDOW_SIZES) {
        for (const auto& [label, swap, shown_color] : layouts) {
            WindowScaler scaler(CANVAS_WIDTH, CANVAS_HEIGHT, swap, 1);
            // Fills the picture with noise first, then goes through a partial and a full update.
            // Noise left over inside, or spilled into the bars by any of the three calls, shows up
            // in the counts.
            scaler.scale_whole(noise_frame(4), size.width, size.height);
            scaler.scale_area(frame, {0, 0, 200, 200});
            scaler.scale_whole(frame, size.width, size.height);
            const RasterArea& shown = scaler.shown();
            int wrong_bars = 0, wrong_inside = 0;
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    const std::uint32_t pixel = scaler.pixels()[static_cast<std::size_t>(y) * size.width + x];
                    if (inside(shown, x, y))
                        wrong_inside += pixel != shown_color;
                    else
                        wrong_bars += pixel != BAR;
                }
            EXPECT_EQ(wrong_inside, 0) << where(size, label);
            EXPECT_EQ(wrong_bars, 0) << where(size, label);
            // Guards the counts above: an empty shown area would give zero wrong pixels inside
            // without having checked one.
            const int shown_pixels = (shown.right - shown.left) * (shown.bottom - shown.top);
            EXPECT_GT(shown_pixels, size.width * size.height / 2) << where(size, label);
        }
    }
}

// A window 0.78 of the canvas: each line lands between its window pixels in another way.
TEST(WindowScaler, AThinLineSurvivesAShrink) {
    constexpr std::uint32_t DARK = SoftwareRasterizer::pack(10, 10, 10, 255);
    constexpr std::uint32_t LIGHT = SoftwareRasterizer::pack(250, 250, 250, 255);
    constexpr int MIN_PEAK = 80;  // a third of the way to the line's colour
    // Ten neighbouring lines cover different fractions: at 1000/1280, column 300 maps to about
    // 234.4 and column 301 to about 235.2. A scaler that skipped source pixels would lose some of
    // them.
    for (int line = 300; line < 310; ++line) {
        std::vector<std::uint32_t> frame = uniform_frame(DARK);
        for (int y = 0; y < CANVAS_HEIGHT; ++y)
            frame[static_cast<std::size_t>(y) * CANVAS_WIDTH + line] = LIGHT;
        for (int x = 0; x < CANVAS_WIDTH; ++x)
            frame[static_cast<std::size_t>(line) * CANVAS_WIDTH + x] = LIGHT;
        WindowScaler scaler(CANVAS_WIDTH, CANVAS_HEIGHT, false, 1);
        scaler.scale_whole(frame, 1000, 562);
        // The vertical line is looked for along window row 100 and the horizontal one down column
        // 100. Both are far from where the lines cross, around 234 to 242, so neither line can
        // lend its brightness to the other's peak.
        int column_peak = 0, row_peak = 0;
        for (int x = 0; x < scaler.width(); ++x)
            column_peak = std::max(column_peak, channel(scaler.pixels()[100 * scaler.width() + x], 0));
        for (int y = 0; y < scaler.height(); ++y)
            row_peak = std::max(
                row_peak, channel(scaler.pixels()[static_cast<std::size_t>(y) * scaler.width() + 100], 0));
        EXPECT_GE(column_peak, MIN_PEAK) << "vertical line at column " << line;
        EXPECT_GE(row_peak, MIN_PEAK) << "horizontal line at row " << line;
    }
}
