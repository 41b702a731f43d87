/*
 * Opens a headless display for each test and turns its pixels into colours that can be compared
 * with a small tolerance. SetUp leaves a black frame already begun, finish() ends it and copies
 * its pixels, and pixel() reads that copy, so it needs a finish() first and shows the last
 * finished frame. A test that wants a second picture has to begin its own frame, because canvas()
 * keeps pointing at the one from SetUp.
 */
#pragma once
// A headless display for drawing tests: draw into `canvas()`, call `finish()`, then read
// pixels back as colours.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/os.hpp"

class HeadlessCanvas : public ::testing::Test {
protected:
    static constexpr Color BLACK{0, 0, 0, 1};

    void SetUp() override {
        DisplaySettings settings;
        settings.headless = true;
        // Built from the program's own folder, so the tests do not depend on the working
        // directory.
        settings.font_path = (Os::executable_dir() / "assets" / "fonts" / "Play-Regular.ttf").string();
        std::string status;
        ASSERT_TRUE(display.open(settings, status)) << status;
        drawing = &display.begin_frame(BLACK);
    }

    Canvas& canvas() { return *drawing; }
    void finish() {
        display.end_frame();
        pixels = display.read_pixels();
        // pixel() relies on this size: it computes y * 1280 + x with no range check of its own.
        ASSERT_EQ(pixels.size(), 1280u * 720u);
    }
    Color pixel(int x, int y) const {
        // Rows run from top to bottom and each word holds red in its top byte, then green, blue
        // and opacity, so 0xff0000ff is opaque red.
        const std::uint32_t word = pixels[static_cast<std::size_t>(y) * 1280 + x];
        return {(word >> 24) / 255.0f, ((word >> 16) & 0xff) / 255.0f, ((word >> 8) & 0xff) / 255.0f,
                (word & 0xff) / 255.0f};
    }
    // Channels within 3 of 255 apart, opacity ignored (the frame is opaque).
    static bool looks_like(Color seen, Color expected) {
        // The extra half step absorbs rounding: a channel that is 3 steps off passes, one that is
        // 4 off fails.
        constexpr float TOLERANCE = 3.5f / 255.0f;
        return std::abs(seen.r - expected.r) <= TOLERANCE && std::abs(seen.g - expected.g) <= TOLERANCE &&
               std::abs(seen.b - expected.b) <= TOLERANCE;
    }
    // `color` blended over an opaque background.
    static Color over(Color color, Color background) {
        // White at opacity 0.25 over black gives 0.25 in each channel.
        const float a = color.a;
        return {color.r * a + background.r * (1 - a), color.g * a + background.g * (1 - a),
                color.b * a + background.b * (1 - a), 1};
    }
    // Columns of the row band [top, bottom) holding a pixel brighter than `level` (channel sum).
    struct Extent {
        int left = -1, right = -1;
    };
    // The right edge is exclusive, so bright columns 10 to 14 give 10 and 15, a width of 5. Gaps
    // between bright columns are not noticed, and both ends stay -1 when nothing is bright enough.
    Extent bright_columns(int left, int right, int top, int bottom, float level) const {
        Extent extent;
        for (int x = left; x < right; ++x)
            for (int y = top; y < bottom; ++y) {
                const Color c = pixel(x, y);
                if (c.r + c.g + c.b <= level) continue;
                if (extent.left < 0) extent.left = x;
                extent.right = x + 1;
                break;
            }
        return extent;
    }

    Display display;
    std::vector<std::uint32_t> pixels;

private:
    // Not owned: it points at the canvas handed out by the display's begin_frame().
    Canvas* drawing = nullptr;
};

#define EXPECT_LOOKS_LIKE(seen, expected)                   \
    EXPECT_TRUE(HeadlessCanvas::looks_like(seen, expected)) \
        << "seen " << (seen).to_hex() << " expected " << (expected).to_hex()
