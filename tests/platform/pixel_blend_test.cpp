#include "platform/pixel_blend.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

// Source-over in straight alpha, each channel rounded to nearest: rgb = src * a + dst * (1 - a),
// alpha = a + dst_alpha * (1 - a).
std::uint32_t over(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t a = src >> 24;
    const auto mixed = [&](int shift, std::uint32_t source) {
        const std::uint32_t sum = source * a + ((dst >> shift) & 0xFF) * (255 - a);
        return ((2 * sum + 255) / 510) << shift;
    };
    return mixed(0, src & 0xFF) | mixed(8, (src >> 8) & 0xFF) | mixed(16, (src >> 16) & 0xFF) |
           mixed(24, 255);
}

// A row of different pixels, so that a pixel blended from the wrong place shows.
std::vector<std::uint32_t> striped_row(int width) {
    std::vector<std::uint32_t> row;
    for (int x = 0; x < width; ++x)
        row.push_back(pack(17 * x % 256, 255 - 23 * x % 256, 40 + 9 * x, x % 2 ? 255 : 90 + 11 * x));
    return row;
}

const std::uint32_t SOURCES[] = {pack(255, 0, 0, 255), pack(10, 200, 30, 128), pack(255, 255, 255, 1),
                                 pack(0, 0, 255, 64), pack(90, 80, 70, 0)};
}  // namespace

// Runs are blended four pixels at a time with the last one to three loaded and stored in part:
// every run must come out as its pixels blended one by one, and nothing outside it may change.
TEST(PixelBlend, FillsRunsOfEveryLengthAndPlacePixelByPixel) {
    constexpr int WIDTH = 16;
    for (const std::uint32_t source : SOURCES)
        for (int left = 0; left < 4; ++left)
            for (int length = 0; left + length <= WIDTH; ++length) {
                std::vector<std::uint32_t> row = striped_row(WIDTH), want = row;
                for (int x = left; x < left + length; ++x) want[x] = over(want[x], source);
                PixelBlend(source).fill(row.data(), left, left + length);
                ASSERT_EQ(row, want) << "source " << std::hex << source << std::dec << ", run " << left << "+"
                                     << length;
            }
}

TEST(PixelBlend, BlendsEachColourOverItsOwnPixel) {
    const std::uint32_t colors[4] = {SOURCES[1], SOURCES[0], SOURCES[4], SOURCES[3]};
    for (int count = 1; count <= 4; ++count) {
        std::vector<std::uint32_t> row = striped_row(6), want = row;
        for (int i = 0; i < count; ++i) want[1 + i] = over(want[1 + i], colors[i]);
        PixelBlend::each(row.data() + 1, count, _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors)));
        EXPECT_EQ(row, want) << count << " pixels";
    }
}

// Groups of four all opaque or all clear take a shortcut; those mixed with each other or with
// pixels past the run's end must still blend exactly the pixels of the run.
TEST(PixelBlend, OpaqueAndClearGroupsGiveTheBlend) {
    const std::uint32_t opaque = pack(200, 100, 50, 255), other_opaque = pack(1, 2, 3, 255), clear = pack(9, 8, 7, 0);
    const std::uint32_t groups[][4] = {{opaque, other_opaque, opaque, opaque},
                                       {clear, clear, clear, clear},
                                       {opaque, opaque, opaque, clear},
                                       {clear, clear, clear, opaque},
                                       {clear, opaque, clear, opaque},
                                       {0, 0, 0, 0}};
    for (const auto& colors : groups)
        for (int count = 1; count <= 4; ++count) {
            std::vector<std::uint32_t> row = striped_row(6), want = row;
            for (int i = 0; i < count; ++i) want[1 + i] = over(want[1 + i], colors[i]);
            PixelBlend::each(row.data() + 1, count, _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors)));
            EXPECT_EQ(row, want) << std::hex << colors[0] << " " << colors[3] << std::dec << ", " << count
                                 << " pixels";
        }
}
