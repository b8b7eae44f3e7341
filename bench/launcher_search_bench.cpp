// The launcher box's search over 20,000 history records and 2,000
// favourites in a real userdata.db made by a seeded generator: a cold run
// (empty cache: every candidate and detail read and prepared), a keystroke
// on a warm cache and the empty query's page. 20,000 items exceed the
// cache's 10,000 details, so a warm keystroke still reads and prepares the
// details beyond them; that part dominates its time.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/search/clip_fuzzy.h"
#include "core/search/host/launcher_search.h"
#include "core/search/test_corpus.h"
#include "core/store/favorites_store.h"
#include "core/store/history_records.h"
#include "core/store/store_connection.h"
#include "platform/sim/temp_drive.h"

namespace vantrell {
namespace {

constexpr std::size_t kHistorySize = 20'000;
constexpr std::size_t kFavoriteCount = 2'000;
constexpr std::int64_t kBase = 1'690'000'000;

[[noreturn]] void fail_setup(const Error& error) {
  std::fprintf(stderr, "launcher_search_bench set-up failed: %s\n", error.to_string().c_str());
  std::exit(1);
}

struct BenchStore {
  platform::sim::TempDrive drive;
  ManualClock clock{UtcDateTime{1'700'000'000, 0}};
  std::unique_ptr<SharedHistoryStore> store;

  BenchStore() {
    auto opened = open_history_store(drive.fs(), clock, "C:\\Data\\userdata.db");
    if (!opened) fail_setup(opened.error());
    testing::CorpusGenerator generator{4242};
    std::vector<ClipRecord> records;
    for (std::size_t n = 0; n < kHistorySize; ++n) records.push_back(generator.record(n, kBase));
    if (auto inserted = insert_clip_records(*opened, records); !inserted) fail_setup(inserted.error());
    std::vector<FavorRecord> favorites;
    for (std::size_t n = 0; n < kFavoriteCount; ++n) {
      const ClipRecord source = generator.record(kHistorySize + n, kBase);
      FavorRecord f;
      f.id = "fav" + std::to_string(n);
      f.name = source.title.value_or("favourite " + std::to_string(n));
      f.body_text = source.body_text;
      f.create_time = source.create_time;
      f.update_time = source.create_time;
      favorites.push_back(std::move(f));
    }
    if (auto added = add_favor_items(*opened, favorites, -1); !added) fail_setup(added.error());
    store = std::make_unique<SharedHistoryStore>(std::move(*opened));
  }
};

BenchStore& bench_store() {
  static BenchStore instance;
  return instance;
}

search::LauncherRunResult run(std::string_view query, const std::shared_ptr<search::LauncherSearchCache>& cache) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 misreads the empty cancel token's copy
  search::LauncherSearchRequest request{.query = search::prepare_fuzzy_query(query),
                                        .matcher = {},
                                        .scope = LauncherSearchScope::All,
                                        .skip = 0,
                                        .take = search::kLauncherPageSize,
                                        .start = system_clock().steady_now(),
                                        .cancel = {},
                                        .sink = nullptr,
                                        .inputs = {.store = *bench_store().store, .cache = cache, .root_order = {},
                                                   .excluded = {}},
                                        .link = {},
                                        .clock = &system_clock()};
#pragma GCC diagnostic pop
  request.matcher = search::prepare_launcher_query(request.query);
  search::LauncherResultCollector main;
  main.query = request.query;
  return search::run_launcher_search(request, std::move(main));
}

std::uint64_t total_of(const search::LauncherRunResult& result) {
  const auto* page = std::get_if<search::LauncherSearchPage>(&result);
  return page ? page->total : 0;
}

void BM_ColdSearch(benchmark::State& state, std::string_view query) {
  std::uint64_t total = 0;
  for (auto _ : state) {
    auto cache = std::make_shared<search::LauncherSearchCache>();
    total = total_of(run(query, cache));
  }
  state.counters["matched"] = static_cast<double>(total);
}

void BM_WarmKeystroke(benchmark::State& state, std::string_view query) {
  auto cache = std::make_shared<search::LauncherSearchCache>();
  (void)run(query, cache);
  // Three queries in turn, so that no ranked result set is reused.
  const std::string queries[] = {std::string(query), std::string(query) + " ", std::string(query.substr(0, 2))};
  std::uint64_t total = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    {
      std::lock_guard lock(cache->mutex);
      cache->contents.final_pages.clear();
    }
    total = total_of(run(queries[i++ % 3], cache));
  }
  state.counters["matched"] = static_cast<double>(total);
}

BENCHMARK_CAPTURE(BM_ColdSearch, word, std::string_view("report"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColdSearch, empty, std::string_view(""))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WarmKeystroke, word, std::string_view("report"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WarmKeystroke, pinyin, std::string_view("zhongguo"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrell
