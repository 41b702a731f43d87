// Packing one co-op snapshot on the host at full budgets (22 enemies, 150 rounds in flight),
// and checking one on the guest. The host packs 30 a second beside its 60 world steps, so
// both should stay well under a millisecond; the packet must stay within 16,384 bytes.

#include <benchmark/benchmark.h>

#include "headless_game.hpp"
#include "multiplayer/coop_snapshot.hpp"
#include "multiplayer/duel.hpp"

namespace {
Main& full_coop_run(HeadlessGame& game) {
    Main& g = game.main();
    g.begin_coop();
    g.duel->test_manual = true;
    g.duel->coop_mode = "endless";
    g.duel->start_local();
    g.world.enemies.clear();
    for (int i = 0; i < 22; ++i) g.spawn_enemy(EnemyKind::gunner, {200.0 + 40.0 * i, 200.0 + 10.0 * i});
    g.world.bullets.clear();
    for (int i = 0; i < 150; ++i)
        g.add_bullet({100.0 + 7.0 * i, 300.0 + i}, Vec2{1, 0.01 * i}.normalized(), i % 2 == 0, 9.0);
    return g;
}

void BM_CoopSnapshotPackFullArena(benchmark::State& state) {
    HeadlessGame game("bench_coop_snapshot");
    Main& g = full_coop_run(game);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::optional<Bytes> packet = g.duel->coop.packet();
        bytes = packet ? packet->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["packet_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CoopSnapshotPackFullArena)->Unit(benchmark::kMicrosecond);

void BM_CoopSnapshotCheckFullArena(benchmark::State& state) {
    HeadlessGame game("bench_coop_snapshot");
    Main& g = full_coop_run(game);
    const Value record = *CoopSnapshot::decode(*g.duel->coop.packet());
    CoopGuestTracking tracking;
    tracking.is_guest = true;
    for (auto _ : state) benchmark::DoNotOptimize(CoopSnapshot::refusal(record, tracking));
}
BENCHMARK(BM_CoopSnapshotCheckFullArena)->Unit(benchmark::kMicrosecond);
}  // namespace
