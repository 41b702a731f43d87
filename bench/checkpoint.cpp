// Saving the checkpoint of a run at the budgets of the world. The game saves after every kill
// and every hit taken, inside a fixed-rate step, so the goal for a snapshot and its write is
// 1 millisecond or less.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../tests/fixtures/full_checkpoint.hpp"
#include "headless_game.hpp"
#include "platform/value_codec.hpp"
#include "world/run_save.hpp"

namespace {
// A game in the middle of the full run that a checkpoint holds.
class Game : public HeadlessGame {
public:
    Game() : HeadlessGame("bench_checkpoint") { scenes::full_checkpoint(main()); }
};

// The solo store writing into a folder of its own, removed afterwards.
class DiskStore {
public:
    DiskStore() {
        std::filesystem::create_directories(folder);
        store.memory_only = false;
        store.path = (folder / "vault-run.save").string();
    }
    ~DiskStore() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    RunSave store;

private:
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vesk-bench-checkpoint-" + std::to_string(::getpid()));
};
}  // namespace

static void BM_SnapshotOfAFullRun(benchmark::State& state) {
    Game game;
    for (auto _ : state) benchmark::DoNotOptimize(game.main().checkpoint());
    state.counters["encoded_bytes"] =
        static_cast<double>(ValueCodec::encode(game.main().checkpoint()).bytes.size());
}
BENCHMARK(BM_SnapshotOfAFullRun)->Unit(benchmark::kMicrosecond);

static void BM_SnapshotAndWriteOfAFullRun(benchmark::State& state) {
    Game game;
    DiskStore disk;
    for (auto _ : state)
        if (!disk.store.write_data(game.main().checkpoint())) state.SkipWithError("the write failed");
}
BENCHMARK(BM_SnapshotAndWriteOfAFullRun)->Unit(benchmark::kMicrosecond);
