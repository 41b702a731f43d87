#pragma once
// Fills triangle meshes into a frame in memory: the renderer of frames with no window
// (self-checks, captures, tests). Triangles are filled row by row over the span their edges
// enclose, with exact fixed-point edge functions: pixel centres sit at +0.5 and a top-left
// rule gives each pixel on a shared edge to exactly one triangle, so a mesh blends every pixel
// once and a rectangle at whole-number coordinates covers exactly its pixels. Colours are
// straight alpha, blended source-over, and modulate bilinear texture samples. A draw of many
// triangles is drawn in bands of rows on a few threads at once; each band owns its rows and
// draws the batches' triangles in their order, so the frame comes out the same however it is split.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/row_band_pool.hpp"

// Colours and pixels are packed as Dear ImGui packs colours: red in the low byte, then green,
// blue, and alpha in the high byte (bytes R, G, B, A in memory on a little-endian machine).
struct RasterTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // row by row
    // Every texel white with its coverage in alpha, as the font atlas's are: their spans then
    // sample and mix the alpha alone. False draws every texture right, only slower.
    bool coverage_only = false;

    // A texture with `coverage_only` worked out from its pixels, once, as it is made.
    static RasterTexture made_of(int width, int height, std::vector<std::uint32_t> pixels);
};

// The layout of Dear ImGui's ImDrawVert, so that a draw list's vertices copy over as bytes.
struct RasterVertex {
    float x = 0, y = 0;  // canvas units
    float u = 0, v = 0;  // 0..1 across the texture
    std::uint32_t color = 0;
};

// One draw command: triangles by index, a clip rectangle and a texture.
struct RasterBatch {
    std::span<const RasterVertex> vertices;
    std::span<const std::uint16_t> indices;  // three per triangle
    // Corners in canvas units; pixels whose centres lie inside are drawn.
    float clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;
    const RasterTexture* texture = nullptr;  // null samples as opaque white
};

// A part of the frame in pixels, right and bottom exclusive.
struct RasterArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const RasterArea&) const = default;
};

class SoftwareRasterizer {
public:
    // Vertices farther out than this (canvas units) would overflow the 64-bit edge functions;
    // triangles reaching past it, or with a coordinate that is no number, are dropped.
    static constexpr float MAX_COORDINATE = 1 << 20;

    static constexpr std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
        return r | (g << 8) | (b << 16) | (a << 24);
    }

    // A busy arena at 1280x720 on a 15-core machine came out as fast on 8 threads as on 16, and
    // on 16 took a fifth more processor time, spent waking threads and setting up again the
    // triangles that bands share.
    static constexpr int MAX_THREADS = 8;
    static constexpr int MIN_BAND_ROWS = 16;           // thinner bands set up the triangles they share again
    static constexpr int MIN_PARALLEL_TRIANGLES = 64;  // smaller draws take less than waking the threads
    // ... unless their triangles reach over this many pixels, as a picture behind a whole screen does.
    static constexpr int MIN_PARALLEL_PIXELS = 1 << 15;
    static constexpr int BANDS_PER_THREAD = 4;  // a thread done early takes another band
    // A draw limited to fewer pixels than this is one thread's: a few changed areas of a still
    // screen cost less than waking the others for each of them.
    static constexpr int MIN_PARALLEL_AREA = 1 << 17;

    // Sizes below one are taken as one. `threads` counts the caller's; 0 takes the machine's
    // cores up to MAX_THREADS, and a frame gets no more than it has bands of MIN_BAND_ROWS. The
    // threads start here and stop with the rasterizer.
    SoftwareRasterizer(int width, int height, int threads = 0);
    ~SoftwareRasterizer();

    int width() const { return frame_width; }
    int height() const { return frame_height; }
    const std::vector<std::uint32_t>& pixels() const;
    int threads() const { return bands.threads(); }  // the caller's included

    // Sets every pixel, alpha included, without blending. The pixels are set when the next batch
    // is drawn, or read: a batch drawn over every row has each band set its own rows first.
    void clear(std::uint32_t color);
    // Batches drawn in one call come out as drawn one after another, and share out their rows
    // once: the threads wake once for a whole frame's list rather than once a batch.
    void draw(std::span<const RasterBatch> batches);
    void draw(const RasterBatch& batch);
    // Until lifted, clears and draws set only the pixels inside `area` (clipped to the frame),
    // each as it comes out when the whole frame is drawn; the others keep what they hold. A
    // frame that changed in a few places is drawn again only there.
    void limit_to(const RasterArea& area);
    void lift_limit();
    // Keeps a copy of the frame as it stands, and puts it back: a frame that starts as one drawn
    // before starts from the copy rather than being drawn that far again.
    void keep_frame();
    void restore_kept_frame();

private:
    class PreparedDraw;
    static int worker_count(int threads, int height);
    static int band_count(int threads, int rows);
    void fill_rows(int first, int end, std::uint32_t color) const;

    int frame_width;
    int frame_height;
    // Row by row. Mutable, as a clear still to do is done when the pixels are first read.
    mutable std::vector<std::uint32_t> frame;
    mutable std::optional<std::uint32_t> pending_clear;
    RasterArea limit;  // the whole frame unless limited
    std::vector<std::uint32_t> kept_frame;
    RowBandPool bands;
    std::unique_ptr<PreparedDraw> prepared;  // kept between draws, so its storage is reused
};
