#pragma once
// Fills triangle meshes into a frame in memory: the renderer of frames with no window
// (self-checks, captures, tests). Triangles are filled row by row over the span their edges
// enclose, with exact fixed-point edge functions: pixel centres sit at +0.5 and a top-left
// rule gives each pixel on a shared edge to exactly one triangle, so a mesh blends every pixel
// once and a rectangle at whole-number coordinates covers exactly its pixels. Colours are
// straight alpha, blended source-over, and modulate bilinear texture samples.

#include <cstdint>
#include <span>
#include <vector>

// Colours and pixels are packed as Dear ImGui packs colours: red in the low byte, then green,
// blue, and alpha in the high byte (bytes R, G, B, A in memory on a little-endian machine).
struct RasterTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // row by row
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

class SoftwareRasterizer {
public:
    // Vertices farther out than this (canvas units) would overflow the 64-bit edge functions;
    // triangles reaching past it, or with a coordinate that is no number, are dropped.
    static constexpr float MAX_COORDINATE = 1 << 20;

    static constexpr std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
        return r | (g << 8) | (b << 16) | (a << 24);
    }

    // Sizes below one are taken as one.
    SoftwareRasterizer(int width, int height);

    int width() const { return frame_width; }
    int height() const { return frame_height; }
    const std::vector<std::uint32_t>& pixels() const { return frame; }

    // Sets every pixel, alpha included, without blending.
    void clear(std::uint32_t color);
    void draw(const RasterBatch& batch);

private:
    int frame_width;
    int frame_height;
    std::vector<std::uint32_t> frame;  // row by row
};
