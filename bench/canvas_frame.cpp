// Time to draw one frame of the canvas demo scene headless: recording the draw list alone,
// and recording plus rendering it with the display's own rasterizer (the path captures take).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "../tests/platform/canvas_scenes.hpp"
#include "platform/display.hpp"
#include "platform/os.hpp"

namespace {
struct OpenDisplay {
    Display display;
    Texture texture;
    bool ok = false;
    OpenDisplay() {
        std::string status;
        DisplaySettings settings = canvas_scenes::headless_settings();
        // Benchmarks live in build/bench; the build copies the font beside the game in build/.
        settings.font_path =
            (Os::executable_dir().parent_path() / "assets" / "fonts" / "Play-Regular.ttf").string();
        ok = display.open(settings, status);
        if (ok) texture = display.create_texture(64, 64, canvas_scenes::quarters_picture());
    }
};

void BM_RecordDemoFrame(benchmark::State& state) {
    OpenDisplay open;
    if (!open.ok) return state.SkipWithError("no display");
    for (auto _ : state) {
        Canvas& canvas = open.display.begin_frame({0, 0, 0, 1});
        canvas_scenes::draw_demo_scene(canvas, open.texture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RecordDemoFrame)->Unit(benchmark::kMicrosecond);

void BM_RecordAndRenderDemoFrame(benchmark::State& state) {
    OpenDisplay open;
    if (!open.ok) return state.SkipWithError("no display");
    // A frame that comes out as the last is shown again without rendering: the clear colour
    // alternates so that each one is rendered whole.
    bool odd = false;
    for (auto _ : state) {
        Canvas& canvas = open.display.begin_frame({0, 0, odd ? 0.1f : 0.0f, 1});
        odd = !odd;
        canvas_scenes::draw_demo_scene(canvas, open.texture);
        open.display.end_frame();
    }
    if (open.display.frames_rasterized() < static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("frames were shown again rather than rendered");
}
BENCHMARK(BM_RecordAndRenderDemoFrame)->Unit(benchmark::kMillisecond);
}  // namespace
