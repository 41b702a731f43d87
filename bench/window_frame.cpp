// Whole frames of the game as a player's window shows them with no graphics card: SDL's
// offscreen video, a window of the given size, and the display's own path (our rasterizer, the
// upload, the letterboxed copy and the present). Each frame is one pass of the program's loop:
// events, the scene's step and drawing, the present. Screens: the home hub, a full arena
// (22 enemies, 400 rounds, 450 particles, 96 shards, 64 hazards), the hangar and the settings
// panel, each in three window sizes.
//
// Counters: frame time p50 and p99 (wall clock) and the processor time of the whole process per
// frame, band threads included, and that as cores busy while a frame is made. The "AtCap" runs
// hold each frame to the game's default 60 frames a second, and count the cores over the wait.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "../tests/fixtures/full_arena.hpp"
#include "checks/self_check_registry.hpp"
#include "core/main.hpp"
#include "input/preferences.hpp"
#include "platform/display.hpp"
#include "platform/frame_clock.hpp"
#include "platform/os.hpp"
#include "platform/scene.hpp"
#include "presentation/hangar_screen.hpp"
#include "presentation/screen_table.hpp"
#include "progression/hangar.hpp"

namespace {
enum class Shown { home, arena, hangar, settings };

// The arena's rounds fly out and its particles fade: it is set up again this often.
constexpr int ARENA_FRAMES = 30;
// Start-up runs over the first frames; the screen is staged once it is done.
constexpr int SETTLING_FRAMES = 10;

double process_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The program's loop around one game object, in a window on SDL's offscreen video.
class WindowedGame {
public:
    WindowedGame(int window_width, int window_height) {
        // The display opens a window only where a desktop seems to be; SDL's offscreen driver
        // needs none, so any name will do.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("DISPLAY", ":offscreen", 0);
        Os::set_arguments(static_cast<int>(argv.size()), argv.data());
        DisplaySettings settings;
        settings.font_path =
            (Os::executable_dir().parent_path() / "assets" / "fonts" / "Play-Regular.ttf").string();
        settings.window_width = window_width;
        settings.window_height = window_height;
        std::string status;
        ok = display.open(settings, status) && !display.headless();
        if (!ok) return;
        tree.set_scene_factory([this] {
            return std::make_unique<Main>(
                GameServices{&display, nullptr, false, register_built_in_checks});
        });
        for (int i = 0; i < SETTLING_FRAMES; ++i) frame();
    }

    Main& main() { return static_cast<Main&>(*tree.root()); }

    void frame() {
        PolledEvents polled = display.poll_events();
        for (InputEvent& event : polled.inputs) tree.deliver_input(event);
        for (Notice notice : polled.notices) tree.notify(notice);
        Canvas& canvas = display.begin_frame(Main::INK);
        tree.step_frame(SceneTree::PHYSICS_DT, &canvas);
        display.end_frame();
        main().frame_shown();
    }

    Display display;
    bool ok = false;

private:
    std::string program = "bench_window_frame";
    std::string flag = "--bench";  // a user argument keeps the profile in memory
    std::vector<char*> argv{program.data(), flag.data()};
    SceneTree tree;
};

void stage(Main& g, Shown shown) {
    switch (shown) {
        case Shown::home:
            g.state = Screen::menu;
            break;
        case Shown::arena:
            scenes::full_arena(g);
            break;
        case Shown::hangar:
            g.screens->hangar_screen().open();
            break;
        case Shown::settings:
            g.state = Screen::menu;
            if (g.prefs && !g.prefs->active()) g.prefs->toggle();
            break;
    }
}

double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

// Frames of `shown` one after another, each held to `cap` frames a second as the program's
// loop holds them (no cap at 0). The frame times leave the wait out; the processor time and
// the cores count it in, so with a cap they are what the game costs as it plays.
void run_frames(benchmark::State& state, Shown shown, int cap) {
    WindowedGame game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!game.ok) return state.SkipWithError("no offscreen window");
    stage(game.main(), shown);
    game.frame();
    FrameClock clock(false);
    std::vector<double> frame_ms;
    double cpu_total = 0, wall_total = 0;
    int frames = 0;
    for (auto _ : state) {
        if (shown == Shown::arena && ++frames % ARENA_FRAMES == 0) {
            state.PauseTiming();
            stage(game.main(), shown);
            state.ResumeTiming();
        }
        clock.next();
        const double cpu_start = process_cpu_seconds(), wall_start = wall_seconds();
        game.frame();
        frame_ms.push_back((wall_seconds() - wall_start) * 1e3);
        clock.pace(cap);
        cpu_total += process_cpu_seconds() - cpu_start;
        wall_total += wall_seconds() - wall_start;
    }
    const double count = static_cast<double>(frame_ms.size());
    state.counters["p50_ms"] = percentile(frame_ms, 0.50);
    state.counters["p99_ms"] = percentile(frame_ms, 0.99);
    state.counters["cpu_ms"] = count > 0 ? cpu_total * 1e3 / count : 0;
    state.counters["cores"] = wall_total > 0 ? cpu_total / wall_total : 0;
    if (cap > 0) state.counters["fps"] = wall_total > 0 ? count / wall_total : 0;
}

void BM_WindowFrame(benchmark::State& state, Shown shown) { run_frames(state, shown, 0); }

// As the game plays: at its default cap of 60 frames a second.
void BM_WindowFrameAtCap(benchmark::State& state, Shown shown) { run_frames(state, shown, 60); }

void window_sizes(benchmark::internal::Benchmark* b) {
    b->Args({1280, 720})->Args({1000, 560})->Args({1920, 1080});
    b->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_CAPTURE(BM_WindowFrame, home, Shown::home)->Apply(window_sizes);
BENCHMARK_CAPTURE(BM_WindowFrame, full_arena, Shown::arena)->Apply(window_sizes);
BENCHMARK_CAPTURE(BM_WindowFrame, hangar, Shown::hangar)->Apply(window_sizes);
BENCHMARK_CAPTURE(BM_WindowFrame, settings, Shown::settings)->Apply(window_sizes);
BENCHMARK_CAPTURE(BM_WindowFrameAtCap, home, Shown::home)->Apply(window_sizes);
BENCHMARK_CAPTURE(BM_WindowFrameAtCap, full_arena, Shown::arena)->Apply(window_sizes);
}  // namespace
