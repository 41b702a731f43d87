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

// Glyph coverage: white texels, any alpha.
RasterTexture white_texture(std::mt19937& random) {
    RasterTexture texture = random_texture(random);
    for (std::uint32_t& pixel : texture.pixels) pixel |= 0x00FFFFFF;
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

namespace {
std::uint32_t lane(__m128i four, int i) {
    alignas(16) std::uint32_t out[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(out), four);
    return out[i];
}
}  // namespace

// Four columns of one row at a time, as upright spans read them: the same texels as one at a
// time, at texel centres, at whole factors and anywhere, inside the texture and past its edges.
TEST(TexelSampling, FourAlongARowGiveWhatOneAtATimeGives) {
    std::mt19937 random(29);
    for (int round = 0; round < 400; ++round) {
        const RasterTexture texture = random_texture(random);
        std::uniform_real_distribution<float> anywhere(-3.0f, 45.0f), step(-2.5f, 2.5f);
        std::uniform_int_distribution<int> centre(-2, 42), factor(0, 4);
        const bool on_centres = round % 2 == 0;
        const float v = on_centres ? static_cast<float>(centre(random)) : anywhere(random);
        const TexelSampling::Axis line = TexelSampling::axis(v, texture.height);
        for (int span = 0; span < 50; ++span) {
            float u[4];
            u[0] = on_centres ? static_cast<float>(centre(random)) : anywhere(random);
            const float du = on_centres ? static_cast<float>(factor(random)) : step(random);
            for (int i = 1; i < 4; ++i) u[i] = u[i - 1] + du;
            const __m128i four = TexelSampling::sample_four(texture, u, line);
            for (int i = 0; i < 4; ++i)
                ASSERT_EQ(lane(four, i), TexelSampling::sample(texture, TexelSampling::axis(u[i], texture.width), line))
                    << "at " << u[i] << ", " << v << " in " << texture.width << "x" << texture.height;
        }
    }
}

// Texels white with coverage in alpha, as text reads them: the coverage alone gives the alpha
// of the four full samples, whose other channels stay white, at texel centres (one load or a
// gather), between them (in pairs or past the edge) and between rows or on one.
TEST(TexelSampling, CoverageOfWhiteTexelsIsTheAlphaOfFourFullSamples) {
    std::mt19937 random(37);
    for (int round = 0; round < 400; ++round) {
        const RasterTexture texture = white_texture(random);
        std::uniform_real_distribution<float> anywhere(-3.0f, 45.0f), step(-2.5f, 2.5f);
        std::uniform_int_distribution<int> centre(-2, 42), factor(0, 4);
        const bool on_centres = round % 2 == 0;
        const float v = round % 3 == 0 ? static_cast<float>(centre(random)) : anywhere(random);
        const TexelSampling::Axis line = TexelSampling::axis(v, texture.height);
        for (int span = 0; span < 50; ++span) {
            float u[4];
            u[0] = on_centres ? static_cast<float>(centre(random)) : anywhere(random);
            const float du = on_centres ? static_cast<float>(factor(random)) : step(random);
            for (int i = 1; i < 4; ++i) u[i] = u[i - 1] + du;
            const __m128i full = TexelSampling::sample_four(texture, u, line);
            const __m128i coverage = TexelSampling::coverage_four(texture, u, line);
            for (int i = 0; i < 4; ++i) {
                ASSERT_EQ(lane(full, i) & 0x00FFFFFF, 0x00FFFFFFu) << "white stays white";
                ASSERT_EQ(lane(coverage, i), lane(full, i) >> 24)
                    << "at " << u[i] << ", " << v << " in " << texture.width << "x" << texture.height;
            }
        }
    }
}

// Every coverage under every colour alpha, with colours whose channels are all set, none set
// and mixed: the tint of the white texel with that coverage.
TEST(TexelSampling, TintedCoverageIsTheTintOfItsWhiteTexel) {
    for (const std::uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x123456u, 0x80FF01u})
        for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
            const std::uint32_t color = rgb | alpha << 24;
            for (std::uint32_t coverage = 0; coverage < 256; coverage += 4) {
                const __m128i four = TexelSampling::tint_coverage_four(
                    _mm_setr_epi32(static_cast<int>(coverage), static_cast<int>(coverage + 1),
                                   static_cast<int>(coverage + 2), static_cast<int>(coverage + 3)),
                    color);
                for (std::uint32_t i = 0; i < 4; ++i)
                    ASSERT_EQ(lane(four, static_cast<int>(i)),
                              TexelSampling::tint(0x00FFFFFF | (coverage + i) << 24, color))
                        << "coverage " << coverage + i << " under " << std::hex << color;
            }
        }
}

TEST(TexelSampling, TintIsEachChannelsProductRoundedToNearest) {
    EXPECT_EQ(TexelSampling::tint(0x80FF4000, 0xFFFFFFFF), 0x80FF4000u);  // white leaves the texel
    EXPECT_EQ(TexelSampling::tint(0xFFFFFFFF, 0x12345678), 0x12345678u);  // a white texel gives the colour
    EXPECT_EQ(TexelSampling::tint(0x80FFFFFF, 0xFF102030), 0x80102030u);  // glyph coverage
    EXPECT_EQ(TexelSampling::tint(0x00000080, 0x00000080), 0x00000040u);  // 128 * 128 / 255 = 64.25
    EXPECT_EQ(TexelSampling::tint(0x000000C0, 0x000000C0), 0x00000091u);  // 192 * 192 / 255 = 144.56
}

TEST(TexelSampling, FourTintedGiveWhatOneAtATimeGives) {
    std::mt19937 random(31);
    const std::uint32_t special[] = {0xFFFFFFFF, 0x00FFFFFF, 0xFF000000, 0, 0x80FFFFFF};
    for (int round = 0; round < 20000; ++round) {
        const auto pick = [&] {
            return random() % 4 == 0 ? special[random() % 5] : static_cast<std::uint32_t>(random());
        };
        const std::uint32_t texels[4] = {pick(), pick(), pick(), pick()}, color = pick();
        const __m128i four = TexelSampling::tint_four(
            _mm_setr_epi32(static_cast<int>(texels[0]), static_cast<int>(texels[1]), static_cast<int>(texels[2]),
                           static_cast<int>(texels[3])),
            color);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(lane(four, i), TexelSampling::tint(texels[i], color));
    }
}
