// One world step with every budget of the world full. The fixed-rate loop runs 60 of these a
// second next to drawing and input, so the goal is 50 microseconds or less.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "../tests/fixtures/full_arena.hpp"
#include "headless_game.hpp"

namespace {
// Everything a step changes, so each timed step starts from the same full arena.
struct World {
    std::vector<Enemy> enemies;
    std::vector<Bullet> bullets;
    std::vector<Particle> particles;
    std::vector<ShardDrop> shard_drops;
    std::vector<Hazard> hazards;
    Vec2 player;
    double fire_timer;

    static World of(const Main& g) {
        return {g.enemies, g.bullets, g.particles, g.shard_drops, g.hazards, g.player, g.fire_timer};
    }
    void put_back(Main& g) const {
        g.enemies = enemies;
        g.bullets = bullets;
        g.particles = particles;
        g.shard_drops = shard_drops;
        g.hazards = hazards;
        g.player = player;
        g.fire_timer = fire_timer;
    }
};
}  // namespace

static void BM_WorldStepAtFullBudgets(benchmark::State& state) {
    HeadlessGame game("bench_world_step");
    Main& g = game.main();
    scenes::full_arena(g);
    const World full = World::of(g);
    for (auto _ : state) {
        full.put_back(g);
        const auto start = std::chrono::steady_clock::now();
        g.step_world(1.0 / 60.0, {0.3, 0.2}, {900, 380}, true, false);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["bullets"] = static_cast<double>(g.bullets.size());
    state.counters["enemies"] = static_cast<double>(g.enemies.size());
}
BENCHMARK(BM_WorldStepAtFullBudgets)->UseManualTime()->Unit(benchmark::kMicrosecond);
