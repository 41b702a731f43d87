// Time to draw a headless frame that is mostly text, as a settings page or a list is: lines at
// the sizes screens use, each scaled from the next larger baked size, at fractional positions.
// Every frame moves the text by a fraction of a pixel, so that each is rasterized again rather
// than found unchanged.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/display.hpp"
#include "platform/os.hpp"

namespace {
void BM_TextFrame(benchmark::State& state) {
    DisplaySettings settings;
    settings.headless = true;
    // Benchmarks live in build/bench; the build copies the font beside the game in build/.
    settings.font_path =
        (Os::executable_dir().parent_path() / "assets" / "fonts" / "Play-Regular.ttf").string();
    Display display;
    std::string status;
    if (!display.open(settings, status)) return state.SkipWithError(status.c_str());
    const int sizes[] = {14, 18, 20, 22, 28, 36};
    const std::string line = "Resolution 1280 x 720  Frame cap 60  Music volume 80 %  Controls: rebind";
    int frame = 0;
    for (auto _ : state) {
        Canvas& canvas = display.begin_frame({0.05f, 0.06f, 0.1f, 1});
        const double shift = 0.13 * (frame++ % 7);
        double y = 30.4 + shift;
        for (int row = 0; y < 700; ++row) {
            const int size = sizes[row % std::size(sizes)];
            canvas.draw_text({20.3 + shift, y}, line, size, {0.9f, 0.92f, 1.0f, row % 3 == 0 ? 0.7f : 1.0f});
            y += size * 1.2 + 0.35;
        }
        display.end_frame();
    }
}
BENCHMARK(BM_TextFrame)->Unit(benchmark::kMillisecond);
}  // namespace
