// Speed of the clip model's per-item computations. Each group of benchmarks
// below measures one feature; add a new group as its own section.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/model/pinyin.h"

namespace {

// ---------------------------------------------------------------------------
// Pinyin lookup: search calls it once per ideograph of every item it scans,
// so one lookup should stay well under 100 ns.

constexpr char32_t kBlockFirst = 0x4E00;
constexpr char32_t kBlockSize = 0x9FFF - 0x4E00 + 1;

// Walks the whole block so that single readings, several readings and
// characters without reading are all measured in their real proportions.
void BM_PinyinReadingsAcrossBlock(benchmark::State& state) {
  char32_t offset = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrell::pinyin_readings(kBlockFirst + offset));
    offset = (offset + 1) % kBlockSize;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinyinReadingsAcrossBlock);

// The longest texts: characters with three and four readings.
void BM_PinyinReadingsPolyphone(benchmark::State& state) {
  const char32_t characters[] = {U'行', U'哪', U'和', U'的'};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrell::pinyin_readings(characters[i]));
    i = (i + 1) % std::size(characters);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinyinReadingsPolyphone);

void BM_PinyinPrimaryReadingAcrossBlock(benchmark::State& state) {
  char32_t offset = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrell::pinyin_primary_reading(kBlockFirst + offset));
    offset = (offset + 1) % kBlockSize;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinyinPrimaryReadingAcrossBlock);

// Outside the block: the early exit that most characters of mixed text take.
void BM_PinyinReadingsOutsideBlock(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(vantrell::pinyin_readings(U'a'));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PinyinReadingsOutsideBlock);

}  // namespace
