#pragma once
// The window's own picture of the frame for a window that is not the canvas's size: the frame
// letterboxed into it (as Display::letterbox places it) with bilinear filtering, black bars
// around. A frame that changed in a few areas is scaled again only where the window's samples
// read them, and those pixels come out exactly as scaling the whole frame gives them, so the
// window can be sent only what changed. Internal to the engine layer.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/row_band_pool.hpp"
#include "platform/software_rasterizer.hpp"

class WindowScaler {
public:
    // Weights are whole numbers of 1/WEIGHT_ONE: fine enough that a gradient shows no steps, and
    // small enough that a pixel's four weighted channels add up within 16-bit lanes.
    static constexpr int WEIGHT_ONE = 128;
    // Fewer window pixels than this are scaled by one thread: the few thousand a changed area
    // reaches take microseconds, less than waking the others.
    static constexpr int MIN_PARALLEL_PIXELS = 1 << 16;
    // A whole frame into 1920x1080 took 1.9 ms on one thread, 0.64 ms on four and 0.58 ms on
    // eight (bench_window_scaler): four, leaving the other cores to the rasterizer's bands.
    static constexpr int MAX_THREADS = 4;
    static constexpr int MIN_BAND_ROWS = 32;  // a short window is not cut into slivers of rows

    // The frame's pixels come packed as SoftwareRasterizer::pack packs them. With
    // `swap_red_blue` the window's picture has red and blue trade places (a window whose pixels
    // hold blue in the low byte then takes it as it is). `threads` counts the caller's; 0 takes
    // the machine's cores up to MAX_THREADS.
    WindowScaler(int canvas_width, int canvas_height, bool swap_red_blue, int threads = 0);

    // Sizes the picture for a window of that size and scales the whole frame into it.
    void scale_whole(std::span<const std::uint32_t> frame, int window_width, int window_height);
    // The frame changed only inside `area` (canvas pixels): the window pixels whose samples read
    // it are scaled again. Returns those (window pixels; empty when none).
    RasterArea scale_area(std::span<const std::uint32_t> frame, const RasterArea& area);

    int width() const { return window_width; }
    int height() const { return window_height; }
    const std::vector<std::uint32_t>& pixels() const { return picture; }
    // Where the canvas sits in the window, in whole window pixels.
    const RasterArea& shown() const { return shown_area; }

private:
    // Which two neighbouring source pixels one window pixel along an axis reads, and how much of
    // the second; past the frame's edges it reads the edge pixel alone.
    struct Tap {
        int first = 0;
        int weight = 0;  // of `first + 1`, out of WEIGHT_ONE
    };
    static std::vector<Tap> taps_for(int source_length, int window_length);
    // The window pixels [from, to) along one axis whose taps read any of the source pixels
    // [first, last]; relative to the shown area.
    static std::pair<int, int> reach(const std::vector<Tap>& taps, int first, int last);

    void scale_rect(std::span<const std::uint32_t> frame, const RasterArea& window_rect);
    void scale_rows(std::span<const std::uint32_t> frame, const RasterArea& window_rect, int band, int bands);
    void blend_columns(std::span<const std::uint32_t> frame, int shown_row, int from, int to,
                       std::vector<std::uint16_t>& sums) const;
    void blend_row(const std::vector<std::uint16_t>& sums, int source_from, int row, int from, int to);

    int canvas_width, canvas_height;
    bool swap_red_blue;
    int window_width = 0, window_height = 0;
    RasterArea shown_area;
    std::vector<Tap> column_taps, row_taps;  // one per window pixel of the shown area
    std::vector<std::uint32_t> picture;
    // Per band, a row of the two source rows blended: four 16-bit channels per source pixel.
    std::vector<std::vector<std::uint16_t>> band_sums;
    RowBandPool bands;
};
