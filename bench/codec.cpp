// Encode and decode of a ~2 MiB run checkpoint: the game writes one after every kill and
// every hit taken, so this is the cost a save adds to a frame.

#include <benchmark/benchmark.h>

#include "../tests/fixtures/large_value.hpp"
#include "platform/value_codec.hpp"

static void BM_EncodeLargeCheckpoint(benchmark::State& state) {
    const Value checkpoint = fixtures::large_checkpoint();
    std::size_t bytes = 0;
    for (auto _ : state) {
        ValueCodec::EncodeResult result = ValueCodec::encode(checkpoint);
        bytes = result.bytes.size();
        benchmark::DoNotOptimize(result.bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["encoded_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeLargeCheckpoint)->Unit(benchmark::kMillisecond);

static void BM_DecodeLargeCheckpoint(benchmark::State& state) {
    const Bytes bytes = ValueCodec::encode(fixtures::large_checkpoint()).bytes;
    for (auto _ : state) {
        ValueCodec::DecodeResult result = ValueCodec::decode(bytes);
        if (!result.value) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeLargeCheckpoint)->Unit(benchmark::kMillisecond);
