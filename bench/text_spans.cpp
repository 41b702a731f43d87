// Time to rasterize a 1280x720 frame of glyph quads on one thread: an atlas of white texels with
// glyph-like coverage (mostly clear, solid strokes, soft edges), its cells drawn at 0.71 of their
// size at fractional positions, as text scaled down from the next larger baked size comes. The
// atlas marked as coverage, as the display marks the font's, against the same atlas unmarked,
// which takes the four-channel sampling every other picture takes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../tests/fixtures/glyph_atlas.hpp"
#include "platform/software_rasterizer.hpp"

namespace {
constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr int ATLAS_WIDTH = 512, ATLAS_HEIGHT = 128;
constexpr int CELL_WIDTH = 11, CELL_HEIGHT = 16;  // texels
constexpr float SCALE = 0.71f;

// Lines of cells over the whole frame, each cell the next of the atlas.
struct TextPage {
    std::vector<RasterVertex> vertices;
    std::vector<std::uint16_t> indices;

    TextPage() {
        constexpr std::uint32_t COLOR = 0xFFF0E8E0;
        constexpr int CELLS_ACROSS = ATLAS_WIDTH / CELL_WIDTH, CELLS_DOWN = ATLAS_HEIGHT / CELL_HEIGHT;
        int cell = 0;
        for (float top = 10.3f; top + CELL_HEIGHT * SCALE < HEIGHT; top += 13.7f)
            for (float left = 8.4f; left + CELL_WIDTH * SCALE < WIDTH; left += CELL_WIDTH * SCALE + 0.9f) {
                const int column = cell % CELLS_ACROSS, row = cell / CELLS_ACROSS % CELLS_DOWN;
                ++cell;
                const float u0 = static_cast<float>(column * CELL_WIDTH) / ATLAS_WIDTH,
                            u1 = static_cast<float>((column + 1) * CELL_WIDTH) / ATLAS_WIDTH;
                const float v0 = static_cast<float>(row * CELL_HEIGHT) / ATLAS_HEIGHT,
                            v1 = static_cast<float>((row + 1) * CELL_HEIGHT) / ATLAS_HEIGHT;
                const float right = left + CELL_WIDTH * SCALE, bottom = top + CELL_HEIGHT * SCALE;
                const auto first = static_cast<std::uint16_t>(vertices.size());
                vertices.insert(vertices.end(), {{left, top, u0, v0, COLOR},
                                                 {right, top, u1, v0, COLOR},
                                                 {right, bottom, u1, v1, COLOR},
                                                 {left, bottom, u0, v1, COLOR}});
                for (const int corner : {0, 1, 2, 0, 2, 3})
                    indices.push_back(static_cast<std::uint16_t>(first + corner));
            }
    }
};

void BM_TextSpans(benchmark::State& state) {
    RasterTexture atlas = glyph_atlas(ATLAS_WIDTH, ATLAS_HEIGHT);
    atlas.coverage_only = state.range(0) != 0;
    const TextPage page;
    SoftwareRasterizer frame(WIDTH, HEIGHT, 1);
    for (auto _ : state) {
        frame.clear(0xFF201008);
        frame.draw({page.vertices, page.indices, 0, 0, WIDTH, HEIGHT, &atlas});
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    state.counters["glyphs"] = static_cast<double>(page.indices.size() / 6);
}
BENCHMARK(BM_TextSpans)->ArgName("coverage")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace
