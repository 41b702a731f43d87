// One duel step with both ships moving and firing, the bullet list full (48) and the map's
// moving walls sliding. The duel runs 60 of these a second, so the goal is 50 microseconds
// or less.

#include <benchmark/benchmark.h>

#include <chrono>

#include "world/duel_match.hpp"

namespace {
// A fight on `map` with 48 shots in flight across the open middle of the arena.
DuelMatch full_fight(int map) {
    DuelMatch match;
    match.select_map(map);
    match.new_match();
    match.screen = DuelScreen::fight;
    match.arena_time = 3.0;
    for (int i = 0; i < static_cast<int>(DuelMatch::BULLET_LIMIT); ++i) {
        const int owner = i % 2;
        match.spawn_bullet(owner, Vec2{owner == 0 ? 1.0 : -1.0, 0.02 * (i % 7 - 3)}.normalized(), 14, false);
        match.bullets.back().launch_origin.reset();
        match.bullets.back().pos = {560.0 + 4 * i, 380.0 + (i % 5 - 2) * 12.0};
    }
    for (int slot = 0; slot < 2; ++slot) {
        DuelCommand& command = match.inputs[static_cast<std::size_t>(slot)];
        command.move = {0.0, slot == 0 ? 0.6 : -0.6};
        command.aim = {slot == 0 ? 1.0 : -1.0, 0.0};
        command.fire = true;
        command.rocket = true;
    }
    return match;
}

void time_duel_step(benchmark::State& state, int map) {
    const DuelMatch start = full_fight(map);
    DuelMatch match = start;
    for (auto _ : state) {
        match = start;
        const auto begin = std::chrono::steady_clock::now();
        match.step(DuelMatch::TICK);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    state.counters["bullets"] = static_cast<double>(match.bullets.size());
}
}  // namespace

// Circuit Foundry: two sliding gates and the impulse pads.
static void BM_DuelStepFoundryFullBullets(benchmark::State& state) { time_duel_step(state, 0); }
BENCHMARK(BM_DuelStepFoundryFullBullets)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Solar Orchard: two sliding screens and the healing blooms.
static void BM_DuelStepOrchardFullBullets(benchmark::State& state) { time_duel_step(state, 2); }
BENCHMARK(BM_DuelStepOrchardFullBullets)->UseManualTime()->Unit(benchmark::kMicrosecond);
