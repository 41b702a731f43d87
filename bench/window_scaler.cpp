// The window scaler alone: a whole frame of noise scaled into a window on one to eight threads,
// and the few window pixels a small changed area reaches.

#include "platform/window_scaler.hpp"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {
constexpr int CANVAS_WIDTH = 1280, CANVAS_HEIGHT = 720;

std::vector<std::uint32_t> noise_frame() {
    // The fixed seed makes every run scale the same pixels, so timings from separate runs stay
    // comparable.
    std::mt19937 random(7);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(CANVAS_WIDTH) * CANVAS_HEIGHT);
    for (std::uint32_t& pixel : frame) pixel = random();
    return frame;
}

void BM_ScaleWhole(benchmark::State& state) {
    const std::vector<std::uint32_t> frame = noise_frame();
    // The third argument of a run is the thread count, so the order in sizes_and_threads must
    // match these range indices. The scaler is built outside the loop, which keeps its
    // construction out of the timing.
    WindowScaler scaler(CANVAS_WIDTH, CANVAS_HEIGHT, true, static_cast<int>(state.range(2)));
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        scaler.scale_whole(frame, width, height);
        benchmark::DoNotOptimize(scaler.pixels().data());
    }
}

void BM_ScaleArea(benchmark::State& state) {
    const std::vector<std::uint32_t> frame = noise_frame();
    WindowScaler scaler(CANVAS_WIDTH, CANVAS_HEIGHT, true);
    // scale_area is given no window size, so this untimed whole pass has to come first to set it.
    scaler.scale_whole(frame, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The area spans 96 by 64 canvas pixels; at 1920x1080, 1.5 times the canvas, that is about 144
    // by 96 window pixels.
    for (auto _ : state) benchmark::DoNotOptimize(scaler.scale_area(frame, {600, 300, 696, 364}));
}

void sizes_and_threads(benchmark::internal::Benchmark* b) {
    for (const int threads : {1, 2, 4, 8}) b->Args({1920, 1080, threads})->Args({1000, 560, threads});
    // Wall time is measured because the calling thread's processor time would miss work done on
    // other threads.
    b->ArgNames({"w", "h", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

void sizes(benchmark::internal::Benchmark* b) {
    // One size enlarges the canvas and the other shrinks it.
    b->Args({1920, 1080})->Args({1000, 560})->ArgNames({"w", "h"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ScaleWhole)->Apply(sizes_and_threads);
BENCHMARK(BM_ScaleArea)->Apply(sizes);
}  // namespace
