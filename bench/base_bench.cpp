// Hash throughput on small and large inputs. Target: BLAKE3 at 1 GB/s or
// more on 1 MiB with the best backend of the machine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/base/blake3.h"
#include "core/base/sha256.h"

namespace {

std::vector<std::uint8_t> input_of(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return bytes;
}

void blake3_with(benchmark::State& state, vantrell::Blake3Backend backend) {
  if (!vantrell::blake3_backend_supported(backend)) {
    state.SkipWithError("backend not supported by this processor");
    return;
  }
  const auto input = input_of(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    vantrell::Blake3Hasher hasher(backend);
    hasher.update(input);
    benchmark::DoNotOptimize(hasher.finalize());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_Blake3Best(benchmark::State& state) { blake3_with(state, vantrell::blake3_best_backend()); }
void BM_Blake3Avx2(benchmark::State& state) { blake3_with(state, vantrell::Blake3Backend::Avx2); }
void BM_Blake3Sse41(benchmark::State& state) { blake3_with(state, vantrell::Blake3Backend::Sse41); }
void BM_Blake3Portable(benchmark::State& state) { blake3_with(state, vantrell::Blake3Backend::Portable); }

void BM_Sha256(benchmark::State& state) {
  const auto input = input_of(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(vantrell::sha256(input));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(BM_Blake3Best)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_Blake3Avx2)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_Blake3Sse41)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_Blake3Portable)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_Sha256)->Arg(1 << 10)->Arg(1 << 20);

}  // namespace
