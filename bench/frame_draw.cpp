// One full in-run frame at every budget of the world (22 enemies, 400 hostile rounds, 450
// particles, 96 shard drops, 64 hazards) drawn by the game's own drawing pass into the
// headless software surface: recording the draw list alone, and recording plus rendering it
// (the path a capture takes). The goal for the whole frame is 4 ms or less.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/fixtures/full_arena.hpp"
#include "checks/self_check_registry.hpp"
#include "platform/display.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"

namespace {
// The game object as a self-check starts it (memory-only profile), and the headless display
// it draws into.
class Game {
public:
    Game() {
        Os::set_arguments(static_cast<int>(argv.size()), argv.data());
        tree.set_root(std::make_unique<Main>(GameServices{.add_checks = register_built_in_checks}));
        DisplaySettings settings;
        settings.headless = true;
        // Benchmarks live in build/bench; the build copies the font beside the game in build/.
        settings.font_path =
            (Os::executable_dir().parent_path() / "assets" / "fonts" / "Play-Regular.ttf").string();
        std::string status;
        ok = display.open(settings, status);
        scenes::full_arena(main());
    }
    Main& main() { return static_cast<Main&>(*tree.root()); }

    Display display;
    bool ok = false;

private:
    std::string program = "bench_frame_draw";
    std::string flag = "--bench";
    std::vector<char*> argv{program.data(), flag.data()};
    SceneTree tree;
};

void report_budgets(benchmark::State& state, const Main& g) {
    state.counters["enemies"] = static_cast<double>(g.world.enemies.size());
    state.counters["bullets"] = static_cast<double>(g.world.bullets.size());
    state.counters["particles"] = static_cast<double>(g.world.particles.size());
    state.counters["shard_drops"] = static_cast<double>(g.world.shard_drops.size());
    state.counters["hazards"] = static_cast<double>(g.world.hazards.size());
}

void BM_RecordFullArenaFrame(benchmark::State& state) {
    Game game;
    if (!game.ok) return state.SkipWithError("no display");
    for (auto _ : state) {
        game.main().draw_frame(game.display.begin_frame(Main::INK));
        benchmark::ClobberMemory();
    }
    report_budgets(state, game.main());
}
BENCHMARK(BM_RecordFullArenaFrame)->Unit(benchmark::kMillisecond);

void BM_RecordAndRenderFullArenaFrame(benchmark::State& state) {
    Game game;
    if (!game.ok) return state.SkipWithError("no display");
    // The scene holds still, and the display shows a frame that came out as the last one again
    // without filling it; two clear colours in turn have every frame filled.
    const Color clears[] = {Main::INK, Color::hex("0a1320")};
    int frame = 0;
    for (auto _ : state) {
        game.main().draw_frame(game.display.begin_frame(clears[frame++ % 2]));
        game.display.end_frame();
    }
    report_budgets(state, game.main());
}
BENCHMARK(BM_RecordAndRenderFullArenaFrame)->Unit(benchmark::kMillisecond);
}  // namespace
