// What a sector costs the first frame that shows it: its nebula and planet textures are made
// then (a one-frame hitch), and the star chart routes a layer's links on its first draw.

#include <benchmark/benchmark.h>

#include "sectors/space_backdrop.hpp"
#include "sectors/star_map.hpp"

static void BM_NebulaPixels(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SpaceBackdrop::nebula_pixels(7).data());
}
BENCHMARK(BM_NebulaPixels)->Unit(benchmark::kMillisecond);

static void BM_PlanetPixels(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SpaceBackdrop::planet_pixels(7).data());
}
BENCHMARK(BM_PlanetPixels)->Unit(benchmark::kMillisecond);

static void BM_LayerRoutes(benchmark::State& state) {
    for (auto _ : state) {
        StarMap map;  // a fresh map: nothing cached
        map.layer = static_cast<int>(state.range(0));
        benchmark::DoNotOptimize(map.routes().data());
    }
}
BENCHMARK(BM_LayerRoutes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
