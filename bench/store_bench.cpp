// The history store on a history of 100,000 items: capture inserts, the
// list's index query, loading a page by id and the quick-paste window.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/uuid.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/store_connection.h"
#include "core/store/store_writer.h"
#include "platform/fs.h"

namespace vantrell {
namespace {

constexpr int kHistorySize = 100'000;

ClipRecord bench_record(std::int64_t create_ms, int n, bool pinned = false) {
  ClipRecord record;
  record.id = new_uuid_v4_hex();
  record.kind = ClipKind::TextClipItem;
  record.body_text = "Clipboard item " + std::to_string(n) + " with a line of ordinary text, " +
                     (n % 10 == 0 ? "and a link https://example.com/page/" + std::to_string(n) : "and no link") + ".";
  record.create_time = UtcDateTime::from_unix_ms(create_ms);
  record.update_time = record.create_time;
  record.is_top = pinned;
  record.source_process_name = n % 3 == 0 ? "chrome.exe" : "notepad.exe";
  record.content_hash = std::string(64, static_cast<char>('a' + n % 26));
  return record;
}

[[noreturn]] void fail_setup(const Error& error) {
  std::fprintf(stderr, "store_bench set-up failed: %s\n", error.to_string().c_str());
  std::exit(1);
}

// One store with kHistorySize items, built once for all benchmarks.
struct BenchStore {
  std::string root;
  std::unique_ptr<platform::FileSystem> fs;
  ManualClock clock{UtcDateTime{1'700'000'000, 0}};
  std::unique_ptr<HistoryStore> store;
  std::vector<std::string> ids;  // list order
  std::int64_t next_ms = 1'700'000'000'000;

  BenchStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrell-store-bench-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    platform::DriveMap drives;
    drives.map_drive('C', root);
    drives.canonicalize();
    fs = std::make_unique<platform::FileSystem>(platform::FileSystem::Options{std::move(drives), "C:\\"});
    auto opened = open_history_store(*fs, clock, "C:\\Data\\userdata.db");
    if (!opened) fail_setup(opened.error());
    store = std::make_unique<HistoryStore>(std::move(*opened));
    std::vector<ClipRecord> records;
    records.reserve(kHistorySize);
    for (int i = 0; i < kHistorySize; ++i) records.push_back(bench_record(next_ms += 1000, i, i % 5000 == 0));
    if (auto inserted = insert_clip_records(*store, records); !inserted) fail_setup(inserted.error());
    auto index = query_history_index(*store, {});
    if (!index) fail_setup(index.error());
    for (const HistoryIndexEntry& entry : *index) ids.push_back(entry.id);
  }
  ~BenchStore() {
    store.reset();
    fs.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

BenchStore& bench_store() {
  static BenchStore instance;
  return instance;
}

void BM_QueryIndex(benchmark::State& state) {
  BenchStore& bench = bench_store();
  std::size_t rows = 0;
  for (auto _ : state) {
    auto index = query_history_index(*bench.store, {});
    rows = index->size();
    benchmark::DoNotOptimize(index);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_QueryIndex)->Unit(benchmark::kMillisecond);

void BM_QueryIndexTextFilter(benchmark::State& state) {
  BenchStore& bench = bench_store();
  const HistoryIndexFilter links{true, [](ClipKind, bool, std::optional<std::string_view> text) {
                                   return text && text->find("https://") != std::string_view::npos;
                                 }};
  std::size_t rows = 0;
  for (auto _ : state) {
    auto index = query_history_index(*bench.store, links);
    rows = index->size();
    benchmark::DoNotOptimize(index);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_QueryIndexTextFilter)->Unit(benchmark::kMillisecond);

// One page of the list: 50 records by id, from the middle of the history.
void BM_LoadPageById(benchmark::State& state) {
  BenchStore& bench = bench_store();
  const std::vector<std::string> page(bench.ids.begin() + 50'000, bench.ids.begin() + 50'050);
  for (auto _ : state) {
    auto records = load_clip_records_by_ids(*bench.store, page);
    if (!records || records->size() != page.size()) state.SkipWithError("page incomplete");
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_LoadPageById)->Unit(benchmark::kMicrosecond);

void BM_QuickPasteWindow(benchmark::State& state) {
  BenchStore& bench = bench_store();
  for (auto _ : state) {
    auto window = history_window_records(*bench.store, static_cast<std::int32_t>(state.range(0)));
    benchmark::DoNotOptimize(window);
  }
}
BENCHMARK(BM_QuickPasteWindow)->Arg(9)->Arg(50)->Unit(benchmark::kMicrosecond);

// The inserts run last, so that the reads above see exactly kHistorySize items.
void BM_InsertManyInOneTransaction(benchmark::State& state) {
  BenchStore& bench = bench_store();
  const auto batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<ClipRecord> records;
    for (int i = 0; i < batch; ++i) records.push_back(bench_record(bench.next_ms += 1000, i));
    state.ResumeTiming();
    if (!insert_clip_records(*bench.store, records)) state.SkipWithError("insert failed");
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_InsertManyInOneTransaction)->Arg(1000)->Unit(benchmark::kMillisecond);

// A captured item: one insert in its own transaction.
void BM_InsertCapturedItem(benchmark::State& state) {
  BenchStore& bench = bench_store();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const ClipRecord record = bench_record(bench.next_ms += 1000, ++n);
    state.ResumeTiming();
    if (!insert_clip_record(*bench.store, record)) state.SkipWithError("insert failed");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertCapturedItem)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantrell
