#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/history_host_rig.h"
#include "core/json/json_codec.h"

// History pages through `clip.items.search` on a host over a temporary data
// root holding 100,000 records.
namespace vantrell {
namespace {

using vantrell::bench::HistoryHostRig;

struct PageRig : HistoryHostRig {
  Result<json::Value> search(const std::string& params) {
    auto value = json::from_text<json::Value>(params);
    return host.shared->services.request_handlers.at("clip.items.search")(host, *value);
  }
};

PageRig& rig() {
  static PageRig instance;
  return instance;
}

void run(benchmark::State& state, const std::string& params) {
  if (!rig().host.shared) {
    state.SkipWithError("the host did not open");
    return;
  }
  for (auto _ : state) {
    auto page = rig().search(params);
    if (!page) {
      state.SkipWithError(page.error().to_string().c_str());
      return;
    }
    benchmark::DoNotOptimize(page);
  }
}

void BM_HistoryPage_browse(benchmark::State& state) { run(state, R"({"webSessionId":"b","take":50})"); }
BENCHMARK(BM_HistoryPage_browse)->Name("BM_HistoryPage/browse")->Unit(benchmark::kMillisecond);

void BM_HistoryPage_next(benchmark::State& state) {
  (void)rig().search(R"({"webSessionId":"b","query":"report","take":50})");
  run(state, R"({"webSessionId":"b","query":"report","skip":50,"take":50})");
}
BENCHMARK(BM_HistoryPage_next)->Name("BM_HistoryPage/next")->Unit(benchmark::kMillisecond);

// Each search is a new one (its own query), in the hits form.
void search_kind(benchmark::State& state, const std::string& query) {
  if (!rig().host.shared) {
    state.SkipWithError("the host did not open");
    return;
  }
  std::size_t n = 0;
  for (auto _ : state) {
    // A change of the sort type makes every round miss the list cache.
    auto page = rig().search(R"({"webSessionId":"b","projection":"idsmatch","take":50,"query":")" + query +
                             R"(","sortType":)" + std::to_string(n++ % 2 == 0 ? 0 : 1) + "}");
    if (!page) {
      state.SkipWithError(page.error().to_string().c_str());
      return;
    }
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK_CAPTURE(search_kind, substring, std::string("meeting"))
    ->Name("BM_HistoryPage/search/substring/meeting")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search_kind, fuzzy, std::string("qrtly bdgt"))
    ->Name("BM_HistoryPage/search/fuzzy/qrtly_bdgt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search_kind, pinyin, std::string("zgr"))
    ->Name("BM_HistoryPage/search/pinyin/zgr")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrell
