// One world step with every budget of the world full. The fixed-rate loop runs 60 of these a
// second next to drawing and input, so the goal is 50 microseconds or less.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "../tests/enemies/roster_arena.hpp"
#include "../tests/fixtures/full_arena.hpp"
#include "checks/coop_staging.hpp"
#include "checks/self_check_registry.hpp"
#include "headless_game.hpp"

// Times one step of the scene `stage` builds.
static void time_world_step(benchmark::State& state, void (*stage)(Main&)) {
    HeadlessGame game("bench_world_step");
    Main& g = game.main();
    stage(g);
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
    state.counters["hazards"] = static_cast<double>(g.world.hazards.size());
}

static void BM_WorldStepAtFullBudgets(benchmark::State& state) { time_world_step(state, scenes::full_arena); }
BENCHMARK(BM_WorldStepAtFullBudgets)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same step with the roster's brains at work: 21 archetypes choosing, telegraphing and
// attacking, a boss in its second bar, 400 hostile rounds and 64 hazards.
static void BM_WorldStepRosterFight(benchmark::State& state) { time_world_step(state, scenes::roster_arena); }
BENCHMARK(BM_WorldStepRosterFight)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The rocket chip's volley, the drones' shots and the pet's fetch all happen in the timed step.
static void BM_WorldStepWithRocketsDronesAndPet(benchmark::State& state) {
    time_world_step(state, scenes::full_arena_with_modules);
}
BENCHMARK(BM_WorldStepWithRocketsDronesAndPet)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The full arena in a same-computer co-op run: the guest's ship in the fight, moving and
// firing, so every enemy picks the nearer of two ships and every hostile round sweeps both.
// The guest is stepped by the co-op session around the world step, so that is what is timed.
static void BM_CoopWorldStepWithGuest(benchmark::State& state) {
    HeadlessGame game("bench_world_step");
    Main& g = game.main();
    Coop& coop = coop_staging::local_run(coop_links(g)).coop;
    scenes::full_arena(g);
    coop.guest.pos = {260, 470};
    const World full_world = g.world;
    const Ship full_ship = g.ship;
    const GuestBody full_guest = coop.guest;
    const DuelCommand host{.move = {0.3, 0.2}, .aim = {1, 0}, .fire = true};  // as the solo cases step
    const DuelCommand guest{.move = {0, -0.5}, .aim = Vec2{1, -0.2}.normalized(), .fire = true};
    for (auto _ : state) {
        g.world = full_world;
        g.ship = full_ship;
        coop.guest = full_guest;
        const auto start = std::chrono::steady_clock::now();
        coop.step(1.0 / 60.0, host, guest);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["bullets"] = static_cast<double>(g.world.bullets.size());
    state.counters["enemies"] = static_cast<double>(g.world.enemies.size());
    state.counters["guest_rounds"] = static_cast<double>(std::count_if(
        g.world.bullets.begin(), g.world.bullets.end(), [](const Bullet& b) { return b.coop_owner == 1; }));
}
BENCHMARK(BM_CoopWorldStepWithGuest)->UseManualTime()->Unit(benchmark::kMicrosecond);
