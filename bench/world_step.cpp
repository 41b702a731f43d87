// One world step with every budget of the world full. The fixed-rate loop runs 60 of these a
// second next to drawing and input, so the goal is 50 microseconds or less.

#include <benchmark/benchmark.h>

#include <chrono>

#include "../tests/enemies/roster_arena.hpp"
#include "../tests/fixtures/full_arena.hpp"
#include "headless_game.hpp"

static void BM_WorldStepAtFullBudgets(benchmark::State& state) {
    HeadlessGame game("bench_world_step");
    Main& g = game.main();
    scenes::full_arena(g);
    // Everything a step changes, so each timed step starts from the same full arena.
    const World full_world = g.world;
    const Ship full_ship = g.ship;
    for (auto _ : state) {
        g.world = full_world;
        g.ship = full_ship;
        const auto start = std::chrono::steady_clock::now();
        g.step_world(1.0 / 60.0, {0.3, 0.2}, {900, 380}, true, false);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["bullets"] = static_cast<double>(g.world.bullets.size());
    state.counters["enemies"] = static_cast<double>(g.world.enemies.size());
}
BENCHMARK(BM_WorldStepAtFullBudgets)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same step with the roster's brains at work: 21 archetypes choosing, telegraphing and
// attacking, a boss in its second bar, 400 hostile rounds and 64 hazards.
static void BM_WorldStepRosterFight(benchmark::State& state) {
    HeadlessGame game("bench_world_step");
    Main& g = game.main();
    scenes::roster_arena(g);
    const World full_world = g.world;
    const Ship full_ship = g.ship;
    for (auto _ : state) {
        g.world = full_world;
        g.ship = full_ship;
        const auto start = std::chrono::steady_clock::now();
        g.step_world(1.0 / 60.0, {0.3, 0.2}, {900, 380}, true, false);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["bullets"] = static_cast<double>(g.world.bullets.size());
    state.counters["enemies"] = static_cast<double>(g.world.enemies.size());
    state.counters["hazards"] = static_cast<double>(g.world.hazards.size());
}
BENCHMARK(BM_WorldStepRosterFight)->UseManualTime()->Unit(benchmark::kMicrosecond);
