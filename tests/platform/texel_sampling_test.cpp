#include "platform/texel_sampling.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
RasterTexture random_texture(std::mt19937& random) {
    std::uniform_int_distribution<int> size(1, 40);
    RasterTexture texture{size(random), size(random), {}};
    texture.pixels.resize(static_cast<std::size_t>(texture.width) * texture.height);
    for (std::uint32_t& pixel : texture.pixels) pixel = static_cast<std::uint32_t>(random());
    return texture;
}

void expect_same_as_full_blend(const RasterTexture& texture, float u, float v) {
    EXPECT_EQ(TexelSampling::sample(texture, u, v),
              TexelSampling::blend(texture, TexelSampling::axis(u, texture.width),
                                   TexelSampling::axis(v, texture.height)))
        << "at " << u << ", " << v << " in " << texture.width << "x" << texture.height;
}
}  // namespace

// Pictures drawn 1:1 or shrunk by a whole factor put every pixel centre on a texel centre
// (or within a 256th of one), where the skipped blends are the ones whose weight is zero.
TEST(TexelSampling, TexelCentresAtWholeFactorsGiveTheFullBlend) {
    std::mt19937 random(20270101);
    for (int round = 0; round < 200; ++round) {
        const RasterTexture texture = random_texture(random);
        std::uniform_int_distribution<int> factor(1, 4), start(-2, 2);
        const int step_x = factor(random), step_y = factor(random);
        const float nudge = std::uniform_real_distribution<float>(0.0f, 1.0f / 256)(random);
        for (int y = 0; y * step_y < texture.height + 2; ++y)
            for (int x = 0; x * step_x < texture.width + 2; ++x)
                expect_same_as_full_blend(texture, static_cast<float>(start(random) + x * step_x) + nudge,
                                          static_cast<float>(start(random) + y * step_y));
    }
}

// One axis on texel centres, the other anywhere: the glyph columns of text drawn at its size.
TEST(TexelSampling, OneAxisOnTexelCentresGivesTheFullBlend) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const RasterTexture texture = random_texture(random);
        std::uniform_real_distribution<float> anywhere(-1.5f, 41.5f);
        std::uniform_int_distribution<int> centre(-1, 41);
        for (int i = 0; i < 100; ++i) {
            expect_same_as_full_blend(texture, anywhere(random), static_cast<float>(centre(random)));
            expect_same_as_full_blend(texture, static_cast<float>(centre(random)), anywhere(random));
        }
    }
}

TEST(TexelSampling, AnywhereGivesTheFullBlend) {
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        const RasterTexture texture = random_texture(random);
        std::uniform_real_distribution<float> anywhere(-3.0f, 45.0f);
        for (int i = 0; i < 200; ++i) expect_same_as_full_blend(texture, anywhere(random), anywhere(random));
    }
}

TEST(TexelSampling, OnATexelCentreItIsThatTexel) {
    RasterTexture texture{3, 2, {1, 2, 3, 4, 5, 6}};
    EXPECT_EQ(TexelSampling::sample(texture, 2, 1), 6u);
    EXPECT_EQ(TexelSampling::sample(texture, 0, 0), 1u);
    EXPECT_EQ(TexelSampling::sample(texture, -1, 5), 4u);  // clamped to the edge
}
