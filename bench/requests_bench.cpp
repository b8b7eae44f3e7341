#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/log.h"
#include "core/config/data_paths.h"
#include "core/host/open_host.h"
#include "core/json/json_codec.h"
#include "core/requests/history_page.h"
#include "core/search/test_corpus.h"
#include "core/store/history_records.h"
#include "core/store/store_connection.h"
#include "platform/fs.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/temp_folder.h"
#include "platform/system_facts.h"

// History pages through `clip.items.search` on a host over a temporary data
// root holding 100,000 records.
namespace vantrell {
namespace {

constexpr std::size_t kHistorySize = 100'000;
const std::string kRoot = "C:\\Data";

struct PageRig {
  PageRig() : sim(platform::sim::make_test_desktop(temp.path())) {
    log::init_null();
    sim.desktop.system->environment().set("VANTRELL_DRAV_ISOLATED", "1");
    desktop = std::make_shared<const platform::Desktop>(sim.desktop);
    platform::FileSystem& fs = *sim.desktop.fs;
    const DataPaths paths = data_paths_from_root(kRoot);
    (void)ensure_data_folders(fs, paths);
    {
      ManualClock clock;
      auto store = open_history_store(fs, clock, paths.database);
      if (!store) return;
      testing::CorpusGenerator generator(7);
      std::vector<ClipRecord> batch;
      for (std::size_t n = 0; n < kHistorySize; ++n) {
        batch.push_back(generator.record(n, 1'690'000'000));
        if (batch.size() == 5'000) {
          (void)insert_clip_records(*store, batch);
          batch.clear();
        }
      }
    }
    HostOpenInputs in;
    in.desktop = desktop;
    in.paths = paths;
    register_history_pages(in.registrations, std::make_shared<const HistoryPageServices>());
    auto opened = open_host(std::move(in));
    if (opened) host = std::move(*opened);
  }

  Result<json::Value> search(const std::string& params) {
    auto value = json::from_text<json::Value>(params);
    return host.shared->services.request_handlers.at("clip.items.search")(host, *value);
  }

  platform::sim::TempFolder temp;
  platform::sim::SimDesktop sim;
  std::shared_ptr<const platform::Desktop> desktop;
  Host host;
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
