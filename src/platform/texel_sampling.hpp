#pragma once
// Bilinear sampling of the software rasterizer's textures, clamped to the edge: text is drawn
// from the next larger baked size scaled down, where nearest sampling drops strokes. Most
// pictures and many glyph columns land on texel centres, where a weight is zero and the blend
// along that axis gives one texel exactly, so those blends are skipped: `sample` always returns
// what the full blend would. Only the software rasterizer uses this; it is inline so that the
// rasterizer's span loops keep it so.
//
// Upright spans (one texture row along the span: stretched pictures, text) take four pixels at
// a time in SSE2 registers, which every x86-64 target has: `sample_four` and `tint_four` give
// exactly what `sample` and `tint` give pixel by pixel, and for textures of white texels
// `coverage_four` and `tint_coverage_four` give the same from the alpha alone.

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/software_rasterizer.hpp"

namespace TexelSampling {
inline constexpr std::uint32_t LOW_LANES = 0x00FF00FF;  // red and blue; green and alpha after a shift by 8

// Per-lane blend of two colours by weight / 256 of the second; a weight of zero gives the first.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t red_blue = (((a & LOW_LANES) * keep + (b & LOW_LANES) * weight) >> 8) & LOW_LANES;
    const std::uint32_t green_alpha =
        ((((a >> 8) & LOW_LANES) * keep + ((b >> 8) & LOW_LANES) * weight) >> 8) & LOW_LANES;
    return red_blue | (green_alpha << 8);
}

// Where a coordinate falls along one axis of the texture: the two texels around it and the
// weight of the second, in 256ths.
struct Axis {
    int first = 0, second = 0;
    std::uint32_t weight = 0;
};

// `at` is in texels with texel centres on whole numbers.
inline Axis axis(float at, int size) {
    at = std::clamp(at, -1.0f, static_cast<float>(size));  // keeps the int conversion defined
    const float before = std::floor(at);
    const int index = static_cast<int>(before);
    return {std::clamp(index, 0, size - 1), std::clamp(index + 1, 0, size - 1),
            static_cast<std::uint32_t>((at - before) * 256.0f)};
}

inline const std::uint32_t* row(const RasterTexture& texture, int y) {
    return texture.pixels.data() + static_cast<std::size_t>(y) * texture.width;
}

// All four texels blended, whatever the weights.
inline std::uint32_t blend(const RasterTexture& texture, const Axis& column, const Axis& line) {
    const std::uint32_t *upper = row(texture, line.first), *lower = row(texture, line.second);
    return mix(mix(upper[column.first], upper[column.second], column.weight),
               mix(lower[column.first], lower[column.second], column.weight), line.weight);
}

// The same as `blend`, without the blends a zero weight makes no-ops.
inline std::uint32_t sample(const RasterTexture& texture, const Axis& column, const Axis& line) {
    const std::uint32_t* upper = row(texture, line.first);
    if (line.weight == 0)
        return column.weight == 0 ? upper[column.first] : mix(upper[column.first], upper[column.second], column.weight);
    if (column.weight == 0) return mix(upper[column.first], row(texture, line.second)[column.first], line.weight);
    return blend(texture, column, line);
}

inline std::uint32_t sample(const RasterTexture& texture, float u, float v) {
    return sample(texture, axis(u, texture.width), axis(v, texture.height));
}

// A texel multiplied by a colour, channel by channel, each product / 255 rounded to nearest.
inline std::uint32_t tint(std::uint32_t texel, std::uint32_t color) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t product = ((texel >> shift) & 0xFF) * ((color >> shift) & 0xFF) + 128;
        out |= ((product + (product >> 8)) >> 8) << shift;
    }
    return out;
}

namespace Four {
// Two packed pixels as eight 16-bit lanes, a channel to a lane, and back.
inline __m128i low_half(__m128i pixels) { return _mm_unpacklo_epi8(pixels, _mm_setzero_si128()); }
inline __m128i high_half(__m128i pixels) { return _mm_unpackhi_epi8(pixels, _mm_setzero_si128()); }

// Weights of 0..255 in 32-bit lanes, each spread over the four channel lanes of its pixel:
// the first two pixels' and the last two's.
inline __m128i low_weights(__m128i weights) {
    const __m128i pairs = _mm_unpacklo_epi32(weights, weights);
    return _mm_or_si128(pairs, _mm_slli_epi32(pairs, 16));
}
inline __m128i high_weights(__m128i weights) {
    const __m128i pairs = _mm_unpackhi_epi32(weights, weights);
    return _mm_or_si128(pairs, _mm_slli_epi32(pairs, 16));
}

// `mix` in 16-bit lanes; every lane stays below 65536: at most 255 * 256.
inline __m128i mix(__m128i a, __m128i b, __m128i weight) {
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), weight);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, weight)), 8);
}

// Four packed pixels from `first` to `second` by per-pixel weights.
inline __m128i mix_pixels(__m128i first, __m128i second, __m128i weights) {
    return _mm_packus_epi16(mix(low_half(first), low_half(second), low_weights(weights)),
                            mix(high_half(first), high_half(second), high_weights(weights)));
}

// floor for values that fit an int.
inline __m128 floor(__m128 at) {
    const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(at));
    return _mm_sub_ps(truncated, _mm_and_ps(_mm_cmpgt_ps(truncated, at), _mm_set1_ps(1.0f)));
}

inline __m128i clamp(__m128i value, __m128i low, __m128i high) {
    const __m128i above_low = _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi32(value, low), value),
                                           _mm_andnot_si128(_mm_cmpgt_epi32(value, low), low));
    const __m128i too_high = _mm_cmpgt_epi32(above_low, high);
    return _mm_or_si128(_mm_and_si128(too_high, high), _mm_andnot_si128(too_high, above_low));
}

inline __m128i gather(const std::uint32_t* row, __m128i columns) {
    // Four neighbouring columns, as a picture drawn texel for pixel reads them: one load.
    const int first = _mm_cvtsi128_si32(columns);
    const __m128i neighbours = _mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(columns, neighbours)) == 0xFFFF)
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + first));
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), columns);
    return _mm_setr_epi32(static_cast<int>(row[at[0]]), static_cast<int>(row[at[1]]), static_cast<int>(row[at[2]]),
                          static_cast<int>(row[at[3]]));
}
// Each column's texel and the one after it, where every second column is the first plus one
// (a picture drawn larger, away from its right edge): one load a column for both.
inline void gather_pairs(const std::uint32_t* row, __m128i columns, __m128i& firsts, __m128i& seconds) {
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), columns);
    const auto pair = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + at[i])); };
    const __m128 low = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(0), pair(1)));
    const __m128 high = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(2), pair(3)));
    firsts = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)));
    seconds = _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1)));
}
}  // namespace Four

// Where four column coordinates fall along a row: `axis` of each, in 32-bit lanes.
struct FourColumns {
    __m128i first, second, weights;
    bool on_centres;  // every weight zero: the blend along the row gives the first texels
    bool in_pairs;    // every second column the first plus one

    FourColumns(const float (&u)[4], int width) {
        const __m128 at = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(u), _mm_set1_ps(-1.0f)),
                                     _mm_set1_ps(static_cast<float>(width)));
        const __m128 before = Four::floor(at);
        const __m128i index = _mm_cvttps_epi32(before);
        const __m128i last = _mm_set1_epi32(width - 1), zero = _mm_setzero_si128();
        first = Four::clamp(index, zero, last);
        second = Four::clamp(_mm_add_epi32(index, _mm_set1_epi32(1)), zero, last);
        weights = _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(at, before), _mm_set1_ps(256.0f)));
        on_centres = _mm_movemask_epi8(_mm_cmpeq_epi32(weights, zero)) == 0xFFFF;
        in_pairs =
            _mm_movemask_epi8(_mm_cmpeq_epi32(second, _mm_add_epi32(first, _mm_set1_epi32(1)))) == 0xFFFF;
    }

    // The texels of one texture row at both columns of each.
    void gather(const std::uint32_t* texels, __m128i& firsts, __m128i& seconds) const {
        if (in_pairs) return Four::gather_pairs(texels, first, firsts, seconds);
        firsts = Four::gather(texels, first);
        seconds = Four::gather(texels, second);
    }
};

// `sample` at four column coordinates on one row `line` of the texture.
inline __m128i sample_four(const RasterTexture& texture, const float (&u)[4], const Axis& line) {
    const FourColumns columns(u, texture.width);
    const auto along = [&](const std::uint32_t* texels) {
        if (columns.on_centres) return Four::gather(texels, columns.first);
        __m128i firsts, seconds;
        columns.gather(texels, firsts, seconds);
        return Four::mix_pixels(firsts, seconds, columns.weights);
    };
    const __m128i along_upper = along(row(texture, line.first));
    if (line.weight == 0) return along_upper;
    return Four::mix_pixels(along_upper, along(row(texture, line.second)),
                            _mm_set1_epi32(static_cast<int>(line.weight)));
}

// The alpha of `sample_four`, in 32-bit lanes, for a texture whose texels are all white. Each
// channel is mixed alone, and white mixed with white stays white whatever the weight,
// (255 * (256 - w) + 255 * w) >> 8 = 255, so the other channels would come out 255.
inline __m128i coverage_four(const RasterTexture& texture, const float (&u)[4], const Axis& line) {
    const FourColumns columns(u, texture.width);
    const auto alpha = [](__m128i texels) { return _mm_srli_epi32(texels, 24); };
    // Alphas and weights in 32-bit lanes leave the upper 16-bit lanes zero, so `mix` gives zero there.
    const auto along = [&](const std::uint32_t* texels) {
        if (columns.on_centres) return alpha(Four::gather(texels, columns.first));
        __m128i firsts, seconds;
        columns.gather(texels, firsts, seconds);
        return Four::mix(alpha(firsts), alpha(seconds), columns.weights);
    };
    const __m128i along_upper = along(row(texture, line.first));
    if (line.weight == 0) return along_upper;
    return Four::mix(along_upper, along(row(texture, line.second)),
                     _mm_set1_epi32(static_cast<int>(line.weight)));
}

// `tint` of four texels by one colour.
inline __m128i tint_four(__m128i texels, std::uint32_t color) {
    const __m128i color16 = Four::low_half(_mm_set1_epi32(static_cast<int>(color)));
    const auto tint_two = [&](__m128i texels16) {
        const __m128i product = _mm_add_epi16(_mm_mullo_epi16(texels16, color16), _mm_set1_epi16(128));
        return _mm_srli_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), 8);
    };
    return _mm_packus_epi16(tint_two(Four::low_half(texels)), tint_two(Four::high_half(texels)));
}

// `tint_four` of four white texels with these alphas: the colour with its alpha times the
// coverage, as white leaves each colour channel as it is (255 * c / 255 rounds to c).
inline __m128i tint_coverage_four(__m128i coverage, std::uint32_t color) {
    // Each product fits 16 bits, 255 * 255, so the 16-bit multiply gives all of it.
    const __m128i product = _mm_add_epi32(
        _mm_mullo_epi16(coverage, _mm_set1_epi32(static_cast<int>(color >> 24))), _mm_set1_epi32(128));
    const __m128i alpha = _mm_srli_epi32(_mm_add_epi32(product, _mm_srli_epi32(product, 8)), 8);
    return _mm_or_si128(_mm_set1_epi32(static_cast<int>(color & 0x00FFFFFF)), _mm_slli_epi32(alpha, 24));
}
}  // namespace TexelSampling
