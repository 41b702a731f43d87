#pragma once
// Source-over blending of packed pixels (red in the low byte, alpha in the high one, straight
// alpha), four pixels to an SSE2 register, which every x86-64 target has:
// rgb = src * a + dst * (1 - a) and alpha = a + dst_alpha * (1 - a), each rounded as x / 255 to
// nearest. At a = 255 the result is the source and at a = 0 the destination, exactly. A run
// shorter than four is loaded and stored in part, so every pixel goes through the same
// arithmetic. Only the software rasterizer uses this; it is all inline so that the rasterizer's
// span loops keep it so.

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

class PixelBlend {
public:
    // One colour for runs of pixels, with its blend terms worked out once.
    explicit PixelBlend(std::uint32_t color)
        : color(color), terms(low_half(_mm_set1_epi32(static_cast<int>(color)))) {}

    void fill(std::uint32_t* row, int left, int right) const {
        if (color >> 24 == 255) {
            std::fill(row + left, row + right, color);
            return;
        }
        // Whole groups of four take plain loads and stores; only the last few pixels are partial.
        int x = left;
        for (; x + 4 <= right; x += 4) {
            auto* four = reinterpret_cast<__m128i*>(row + x);
            _mm_storeu_si128(four, over_four(_mm_loadu_si128(four)));
        }
        if (x < right) store(row + x, right - x, over_four(load(row + x, right - x)));
    }

    // The first `count` (1 to 4) of four colours, each over its own pixel. The colours come in a
    // register: four separate stores read back as one load would stall the load.
    // Four clear colours leave the pixels as they are and four opaque ones replace them, as the
    // blend would: glyph cells are mostly clear, pictures mostly opaque.
    static void each(std::uint32_t* pixels, int count, __m128i colors) {
        constexpr int ALPHA_BYTES = 0x8888;
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi8(colors, _mm_set1_epi8(-1))) & ALPHA_BYTES;
        if (opaque == ALPHA_BYTES) return store(pixels, count, colors);
        const int clear = _mm_movemask_epi8(_mm_cmpeq_epi8(colors, _mm_setzero_si128())) & ALPHA_BYTES;
        if (clear == ALPHA_BYTES) return;
        const __m128i dst = load(pixels, count);
        store(pixels, count,
              _mm_packus_epi16(Terms(low_half(colors)).over(low_half(dst)),
                               Terms(high_half(colors)).over(high_half(dst))));
    }

private:
    // Two source colours in 16-bit lanes, a channel to a lane. Their alpha lane is taken as 255,
    // so that one formula gives every channel.
    class Terms {
    public:
        explicit Terms(__m128i color16) {
            const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(color16, 0xFF), 0xFF);
            const __m128i rgb = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
            const __m128i full_alpha = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
            weighted_source = _mm_mullo_epi16(_mm_or_si128(_mm_and_si128(color16, rgb), full_alpha), alpha);
            inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
        }

        // Each lane stays below 65536: at most 255 * 255 + 128 + 255.
        __m128i over(__m128i dst16) const {
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(weighted_source, _mm_mullo_epi16(dst16, inverse)),
                                              _mm_set1_epi16(128));
            return _mm_srli_epi16(_mm_add_epi16(sum, _mm_srli_epi16(sum, 8)), 8);
        }

    private:
        __m128i weighted_source, inverse;
    };

    __m128i over_four(__m128i dst) const {
        return _mm_packus_epi16(terms.over(low_half(dst)), terms.over(high_half(dst)));
    }

    static __m128i low_half(__m128i pixels) { return _mm_unpacklo_epi8(pixels, _mm_setzero_si128()); }
    static __m128i high_half(__m128i pixels) { return _mm_unpackhi_epi8(pixels, _mm_setzero_si128()); }

    static __m128i load(const std::uint32_t* at, int count) {
        const auto* wide = reinterpret_cast<const __m128i*>(at);
        switch (count) {
            case 1:
                return _mm_cvtsi32_si128(static_cast<int>(at[0]));
            case 2:
                return _mm_loadl_epi64(wide);
            case 3:
                return _mm_unpacklo_epi64(_mm_loadl_epi64(wide), _mm_cvtsi32_si128(static_cast<int>(at[2])));
            default:
                return _mm_loadu_si128(wide);
        }
    }

    static void store(std::uint32_t* at, int count, __m128i pixels) {
        auto* wide = reinterpret_cast<__m128i*>(at);
        switch (count) {
            case 1:
                at[0] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(pixels));
                break;
            case 2:
                _mm_storel_epi64(wide, pixels);
                break;
            case 3:
                _mm_storel_epi64(wide, pixels);
                at[2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(pixels, 8)));
                break;
            default:
                _mm_storeu_si128(wide, pixels);
        }
    }

    std::uint32_t color;
    Terms terms;
};
