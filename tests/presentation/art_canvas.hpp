#pragma once
// Renders a drawing into the headless display and reads the pixels back, so the art tests
// can compare pictures: one display for the whole test program, a fresh frame per picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "platform/os.hpp"

namespace art_canvas {

inline const Color BACKGROUND = Color::hex("09121f");

struct Picture {
    std::vector<std::uint32_t> pixels;  // 0xRRGGBBAA, row by row, 1280 wide

    std::uint32_t at(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * 1280 + x); }
    // Sum of the red, green and blue differences to another word.
    static int distance(std::uint32_t a, std::uint32_t b) {
        int sum = 0;
        for (int shift = 8; shift <= 24; shift += 8)
            sum += std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
        return sum;
    }
    // FNV-1a over a region, for telling pictures apart.
    std::uint64_t hash(const Rect2& region) const {
        std::uint64_t h = 1469598103934665603ull;
        for (int y = static_cast<int>(region.y); y < region.y + region.h; ++y)
            for (int x = static_cast<int>(region.x); x < region.x + region.w; ++x) {
                h ^= at(x, y);
                h *= 1099511628211ull;
            }
        return h;
    }
    // The pixels that stand out from the background, inside a region.
    Rect2 ink_bounds(const Rect2& region, int threshold = 60) const {
        int left = 1280, top = 720, right = -1, bottom = -1;
        const std::uint32_t background = BACKGROUND.to_rgba32();
        for (int y = static_cast<int>(region.y); y < region.y + region.h; ++y)
            for (int x = static_cast<int>(region.x); x < region.x + region.w; ++x)
                if (distance(at(x, y), background) > threshold) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (right < 0) return {};
        return {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left + 1),
                static_cast<double>(bottom - top + 1)};
    }
};

inline Display& display() {
    static Display shared;
    static const bool opened = [] {
        std::string status;
        DisplaySettings settings;
        settings.headless = true;
        settings.font_path = (Os::executable_dir() / "assets/fonts/Play-Regular.ttf").string();
        const bool ok = shared.open(settings, status);
        EXPECT_TRUE(ok) << status;
        return ok;
    }();
    (void)opened;
    return shared;
}

inline Picture render(const std::function<void(Canvas&)>& draw) {
    Display& shown = display();
    Canvas& canvas = shown.begin_frame(BACKGROUND);
    draw(canvas);
    shown.end_frame();
    return {shown.read_pixels()};
}

}  // namespace art_canvas
