/*
 * Scales a frame into a window-sized picture with fixed-point bilinear filtering. scale_whole fits
 * the picture and one table of taps per axis to the window; scale_area uses those tables to find
 * the window pixels that a changed canvas area reaches, so it needs a scale_whole before it. Both
 * pass a window rectangle to scale_rect, which splits it into bands of rows. For each row a band
 * blends two source rows into its own sums, then blends neighbouring sums into the picture.
 */
#include "platform/window_scaler.hpp"

#include <emmintrin.h>  // SSE2, part of every x86-64 target

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/display.hpp"

namespace {
constexpr std::uint32_t BAR = SoftwareRasterizer::pack(0, 0, 0, 255);
constexpr int SUM_SHIFT = 14;  // log2 of WEIGHT_ONE squared: the four weights add up to it

// hardware_concurrency may report 0, hence the lower bound of 1. MAX_THREADS caps only the
// automatic choice; a count the caller asks for is taken as it is.
int thread_count(int threads) {
    const int wanted = threads > 0 ? threads
                                   : std::min(static_cast<int>(std::thread::hardware_concurrency()),
                                              WindowScaler::MAX_THREADS);
    return std::max(1, wanted);
}

RasterArea rounded_letterbox(int window_width, int window_height, int canvas_width, int canvas_height) {
    const Rect2 shown = Display::letterbox({double(window_width), double(window_height)},
                                           {double(canvas_width), double(canvas_height)});
    const int left = static_cast<int>(std::lround(shown.x)), top = static_cast<int>(std::lround(shown.y));
    // The size is rounded by itself, not the right and bottom edges, so a shown height of 562.5
    // takes 563 rows wherever the area starts.
    return {left, top, left + static_cast<int>(std::lround(shown.w)),
            top + static_cast<int>(std::lround(shown.h))};
}

bool empty(const RasterArea& a) { return a.right <= a.left || a.bottom <= a.top; }

// Two pixels' four channels as 16-bit lanes, low pixel first.
__m128i widen_low(__m128i pixels) { return _mm_unpacklo_epi8(pixels, _mm_setzero_si128()); }
__m128i widen_high(__m128i pixels) { return _mm_unpackhi_epi8(pixels, _mm_setzero_si128()); }
}  // namespace

// The canvas is at least 1 by 1, so a tap has a pixel to name. The pool gets one thread fewer than
// there are sums because the count includes the caller's own.
WindowScaler::WindowScaler(int canvas_w, int canvas_h, bool swap, int threads)
    : canvas_width(std::max(1, canvas_w)),
      canvas_height(std::max(1, canvas_h)),
      swap_red_blue(swap),
      band_sums(static_cast<std::size_t>(thread_count(threads))),
      bands(thread_count(threads) - 1) {}

// Samples sit at window pixel centres mapped to source pixel centres: the window pixel d reads
// the source at (d + 0.5) * source / window - 0.5.
std::vector<WindowScaler::Tap> WindowScaler::taps_for(int source_length, int window_length) {
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, window_length)));
    // A window length of 0 makes this step meaningless, but the loop below then never runs.
    const double step = static_cast<double>(source_length) / window_length;
    for (int d = 0; d < window_length; ++d) {
        // Four source pixels over eight window pixels give a step of 0.5: d = 1 lands at 0.25 and
        // becomes {0, 32}, d = 2 lands at 0.75 and becomes {0, 96}.
        const double at = (d + 0.5) * step - 0.5;
        int first = static_cast<int>(std::floor(at));
        int weight = static_cast<int>(std::lround((at - first) * WEIGHT_ONE));
        // A fraction just under 1 can round to the full weight; it is then the next pixel alone.
        // This has to come before the edge checks, which judge the final `first`.
        if (weight == WEIGHT_ONE) ++first, weight = 0;
        // In the same example d = 0 lands at -0.25 and d = 7 at 3.25; they become {0, 0} and {3,
        // 0}, the edge pixels alone.
        if (first < 0) first = 0, weight = 0;
        if (first >= source_length - 1) first = source_length - 1, weight = 0;
        taps[static_cast<std::size_t>(d)] = {first, weight};
    }
    return taps;
}

// Taps only move forward along an axis, and each reads `first` and `first + 1`.
std::pair<int, int> WindowScaler::reach(const std::vector<Tap>& taps, int first, int last) {
    // A neighbour of weight 0 counts as read, so the range may be wider than needed but not too
    // narrow. Taps starting at 0, 0, 0, 1, 1, 2, 2, 3 give {0, 5} for source pixel 1.
    const auto from =
        std::partition_point(taps.begin(), taps.end(), [&](const Tap& tap) { return tap.first + 1 < first; });
    const auto to = std::partition_point(from, taps.end(), [&](const Tap& tap) { return tap.first <= last; });
    return {static_cast<int>(from - taps.begin()), static_cast<int>(to - taps.begin())};
}

void WindowScaler::scale_whole(std::span<const std::uint32_t> frame, int width, int height) {
    width = std::max(0, width), height = std::max(0, height);
    // The taps and bars depend on the window's size alone, so a call with the same size keeps them
    // and only scales the frame again.
    if (width != window_width || height != window_height) {
        window_width = width, window_height = height;
        shown_area = rounded_letterbox(width, height, canvas_width, canvas_height);
        column_taps = taps_for(canvas_width, shown_area.right - shown_area.left);
        row_taps = taps_for(canvas_height, shown_area.bottom - shown_area.top);
        // Nothing writes the bars after this.
        picture.assign(static_cast<std::size_t>(width) * height, BAR);
    }
    scale_rect(frame, shown_area);
}

RasterArea WindowScaler::scale_area(std::span<const std::uint32_t> frame, const RasterArea& area) {
    const RasterArea clipped{std::max(0, area.left), std::max(0, area.top),
                             std::min(canvas_width, area.right), std::min(canvas_height, area.bottom)};
    if (empty(clipped) || empty(shown_area)) return {};
    const auto [left, right] = reach(column_taps, clipped.left, clipped.right - 1);
    const auto [top, bottom] = reach(row_taps, clipped.top, clipped.bottom - 1);
    const RasterArea window_rect{shown_area.left + left, shown_area.top + top, shown_area.left + right,
                                 shown_area.top + bottom};
    // A much smaller window skips source pixels: with 8 scaled to 2 the taps start at 1 and 5, so
    // a change in pixel 3 alone reaches nothing.
    if (empty(window_rect)) return {};
    scale_rect(frame, window_rect);
    return window_rect;
}

// Bands of whole rows, so that no two threads write the same pixel.
void WindowScaler::scale_rect(std::span<const std::uint32_t> frame, const RasterArea& window_rect) {
    // A frame whose pixel count is not the canvas's is not read at all, and the picture keeps what
    // it held.
    if (empty(window_rect) || frame.size() != static_cast<std::size_t>(canvas_width) * canvas_height) return;
    const int rows = window_rect.bottom - window_rect.top;
    const int pixels = rows * (window_rect.right - window_rect.left);
    // A full 1920x1080 picture could make 33 bands and is held to the number of sums, since each
    // band needs its own. An area of 1920x40 is large enough to share but has rows for only one
    // band.
    const int count = pixels < MIN_PARALLEL_PIXELS
                          ? 1
                          : std::clamp(rows / MIN_BAND_ROWS, 1, static_cast<int>(band_sums.size()));
    bands.run(count, [&](int band) { scale_rows(frame, window_rect, band, count); });
}

void WindowScaler::scale_rows(std::span<const std::uint32_t> frame, const RasterArea& window_rect, int band,
                              int bands_in_all) {
    const int rows = window_rect.bottom - window_rect.top;
    // Multiplying before dividing makes each band end where the next begins: 130 rows in 4 bands
    // split at 32, 65 and 97.
    const int first_row = window_rect.top + rows * band / bands_in_all;
    const int end_row = window_rect.top + rows * (band + 1) / bands_in_all;
    const int from = window_rect.left - shown_area.left, to = window_rect.right - shown_area.left;
    const int source_from = column_taps[static_cast<std::size_t>(from)].first;
    const int source_to = std::min(canvas_width - 1, column_taps[static_cast<std::size_t>(to - 1)].first + 1);
    std::vector<std::uint16_t>& sums = band_sums[static_cast<std::size_t>(band)];
    // One pixel more than the columns read: a tap at the right edge loads its (weightless) neighbour.
    sums.assign(static_cast<std::size_t>(source_to - source_from + 2) * 4, 0);
    for (int row = first_row; row < end_row; ++row) {
        // source_to is the last column read, while blend_columns takes an end past the last, hence
        // the + 1.
        blend_columns(frame, row - shown_area.top, source_from, source_to + 1, sums);
        blend_row(sums, source_from, row, from, to);
    }
}

// The two source rows a window row reads, blended into `sums`: channel * WEIGHT_ONE at most.
void WindowScaler::blend_columns(std::span<const std::uint32_t> frame, int shown_row, int from, int to,
                                 std::vector<std::uint16_t>& sums) const {
    const Tap tap = row_taps[static_cast<std::size_t>(shown_row)];
    // The last canvas row has no row below it and pairs with itself; its tap has weight 0, so the
    // result is that row alone.
    const int second_row = std::min(tap.first + 1, canvas_height - 1);
    const std::uint32_t* upper = frame.data() + static_cast<std::size_t>(tap.first) * canvas_width;
    const std::uint32_t* lower = frame.data() + static_cast<std::size_t>(second_row) * canvas_width;
    const __m128i upper_weight = _mm_set1_epi16(static_cast<short>(WEIGHT_ONE - tap.weight));
    const __m128i lower_weight = _mm_set1_epi16(static_cast<short>(tap.weight));
    const auto blend = [&](__m128i a, __m128i b) {
        // The two weights add up to 128, so a sum is at most 255 * 128 = 32640. That fits a signed
        // 16-bit lane, which the signed _mm_madd_epi16 in blend_row depends on.
        return _mm_add_epi16(_mm_mullo_epi16(a, upper_weight), _mm_mullo_epi16(b, lower_weight));
    };
    std::uint16_t* out = sums.data();
    int x = from;
    for (; x + 4 <= to; x += 4, out += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), blend(widen_low(a), widen_low(b)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), blend(widen_high(a), widen_high(b)));
    }
    // The last one to three pixels go singly, so no load or store runs past the columns asked for.
    for (; x < to; ++x, out += 4) {
        const __m128i a = _mm_cvtsi32_si128(static_cast<int>(upper[x]));
        const __m128i b = _mm_cvtsi32_si128(static_cast<int>(lower[x]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), blend(widen_low(a), widen_low(b)));
    }
}

// Window pixels [from, to) of the shown area's columns on window row `row`, from the blended
// source row that starts at source column `source_from`.
void WindowScaler::blend_row(const std::vector<std::uint16_t>& sums, int source_from, int row, int from,
                             int to) {
    std::uint32_t* out = picture.data() + static_cast<std::size_t>(row) * window_width + shown_area.left;
    const __m128i rounding = _mm_set1_epi32(1 << (SUM_SHIFT - 1));
    // Each channel of one window pixel: its two source neighbours' sums weighted and added.
    const auto channels = [&](int column) {
        const Tap tap = column_taps[static_cast<std::size_t>(column)];
        const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
            sums.data() + static_cast<std::size_t>(tap.first - source_from) * 4));
        // Puts each channel of the first pixel beside the same channel of the second, so one
        // multiply-add per 32-bit lane blends both.
        const __m128i interleaved = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
        const __m128i weights = _mm_set1_epi32((WEIGHT_ONE - tap.weight) | (tap.weight << 16));
        // Channels 200 and 100 with a column weight of 32 arrive as 25600 and 12800: 25600 * 96 +
        // 12800 * 32 = 2867200, and the shift by 14 gives 175.
        __m128i sum =
            _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(interleaved, weights), rounding), SUM_SHIFT);
        // Swaps lanes 0 and 2 and leaves lanes 1 and 3 in place.
        if (swap_red_blue) sum = _mm_shuffle_epi32(sum, _MM_SHUFFLE(3, 0, 1, 2));
        return sum;
    };
    int x = from;
    for (; x + 4 <= to; x += 4) {
        const __m128i low = _mm_packs_epi32(channels(x), channels(x + 1));
        const __m128i high = _mm_packs_epi32(channels(x + 2), channels(x + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
    // Single stores here keep pixels at and beyond `to` untouched; they may be a bar or lie
    // outside the rectangle being scaled.
    for (; x < to; ++x) {
        const __m128i one = _mm_packs_epi32(channels(x), _mm_setzero_si128());
        out[x] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, one)));
    }
}
