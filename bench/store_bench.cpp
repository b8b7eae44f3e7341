// The history store on a history of 100,000 items: capture inserts, the
// list's index query, loading a page by id and the quick-paste window; and
// on a database of the earlier edition with 100,000 documents: building the
// projection at open, and the refresh after one outside change.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/base/clock.h"
#include "core/base/uuid.h"
#include "core/store/document_mode.h"
#include "core/store/history_index_columns.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/store_connection.h"
#include "core/store/store_writer.h"
#include "platform/fs.h"
#include "platform/sim/temp_drive.h"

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
  platform::sim::TempDrive drive;
  ManualClock clock{UtcDateTime{1'700'000'000, 0}};
  std::unique_ptr<HistoryStore> store;
  std::vector<std::string> ids;  // list order
  std::int64_t next_ms = 1'700'000'000'000;

  BenchStore() {
    auto opened = open_history_store(drive.fs(), clock, "C:\\Data\\userdata.db");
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

// What the unfiltered index costs when read from the tables: every answer
// before the in-memory column set, and its rebuild after an outside change.
void BM_QueryIndexFromTables(benchmark::State& state) {
  BenchStore& bench = bench_store();
  for (auto _ : state) {
    auto index = query_history_index_from_tables(*bench.store, {});
    benchmark::DoNotOptimize(index);
  }
}
BENCHMARK(BM_QueryIndexFromTables)->Unit(benchmark::kMillisecond);

// The list's first page of 50.
void BM_QueryIndexFirstPage(benchmark::State& state) {
  BenchStore& bench = bench_store();
  for (auto _ : state) {
    auto page = query_history_index_page(*bench.store, 0, 50);
    if (!page || page->entries.size() != 50) state.SkipWithError("page incomplete");
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_QueryIndexFirstPage)->Unit(benchmark::kMicrosecond);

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

// ---- earlier edition ------------------------------------------------------------

// A database of the earlier edition with kHistorySize history documents and
// a usage document for every tenth of them.
struct EarlierEditionFile {
  platform::sim::TempDrive drive;
  ManualClock clock{UtcDateTime{1'700'000'000, 0}};
  static constexpr std::string_view kPath = "C:\\Data\\userdata.db";

  static std::string document(int n, std::string_view text) {
    const std::string id = "doc" + std::to_string(n);
    return fmt::format(
        R"({{"Id":"{}","Item":{{"ObjType":1,"Text":"{} {}","Font":"Song"}},"CreateTime":"2024-03-10T08:{:02}:{:02}Z",)"
        R"("UpdateTime":"2024-03-10T08:00:00Z","IsTop":{},"SubIndex":0,"SourceProcessName":"notepad.exe",)"
        R"("Title":null,"Description":"","Legacy":{{"keep":[1,2,3]}}}})",
        id, text, n, (n / 60) % 60, n % 60, n % 5000 == 0 ? "true" : "false");
  }

  EarlierEditionFile() {
    if (auto created = drive.fs().create_directory_all("C:\\Data"); !created) std::exit(1);
    auto connection = SqlConnection::open(*drive.fs().host_path(kPath), kSqlOpenReadWrite | kSqlOpenCreate);
    if (!connection) fail_setup(connection.error());
    std::string sql = "BEGIN;";
    for (std::string_view table : {"clip_item", "favor_item", "UsageInfo"}) {
      sql += fmt::format(
          "CREATE TABLE \"{}\" (Id NVARCHAR(255) PRIMARY KEY NOT NULL, Data TEXT, ObjectType NVARCHAR(100), "
          "CreatedTime DATETIME NOT NULL, UpdateTime DATETIME NOT NULL, RowToken TEXT);",
          table);
    }
    if (auto created = connection->execute_batch(sql); !created) fail_setup(created.error());
    for (int n = 0; n < kHistorySize; ++n) {
      const std::string data = document(n, "Clipboard item with a line of ordinary text");
      const std::string id = "doc" + std::to_string(n);
      auto inserted = connection->execute(
          "INSERT INTO clip_item VALUES (?1, ?2, NULL, '2024-03-10 08:00:00', '2024-03-10 08:00:00', "
          "lower(hex(randomblob(16))))",
          {std::string_view(id), std::string_view(data)});
      if (!inserted) fail_setup(inserted.error());
      if (n % 10 != 0) continue;
      const std::string usage_id = "clip_item_" + id;
      const std::string usage =
          fmt::format(R"({{"Id":"{}","LastUseTime":"2024-03-11T08:00:00Z","UsageCount":{}}})", usage_id, n % 7 + 1);
      auto used = connection->execute(
          "INSERT INTO UsageInfo VALUES (?1, ?2, NULL, '2024-03-10 08:00:00', '2024-03-10 08:00:00', "
          "lower(hex(randomblob(16))))",
          {std::string_view(usage_id), std::string_view(usage)});
      if (!used) fail_setup(used.error());
    }
    if (auto committed = connection->execute_batch("COMMIT"); !committed) fail_setup(committed.error());
  }

  HistoryStore open_built() {
    auto opened = open_history_store(drive.fs(), clock, kPath);
    if (!opened) fail_setup(opened.error());
    if (auto built = build_history_projection(*opened); !built) fail_setup(built.error());
    return std::move(*opened);
  }
};

EarlierEditionFile& earlier_edition_file() {
  static EarlierEditionFile instance;
  return instance;
}

// Opening the earlier edition's database: the projection of every document,
// decoded on all cores. Goal: under 2 s.
void BM_OpenEarlierEditionDatabase(benchmark::State& state) {
  EarlierEditionFile& file = earlier_edition_file();
  for (auto _ : state) {
    HistoryStore store = file.open_built();
    state.PauseTiming();
    store = HistoryStore();
    state.ResumeTiming();
  }
  state.counters["documents"] = kHistorySize;
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_OpenEarlierEditionDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The read after the earlier edition changed one document: the incremental
// refresh of the projection. Goal: under 20 ms.
void BM_RefreshAfterOneOutsideChange(benchmark::State& state) {
  EarlierEditionFile& file = earlier_edition_file();
  HistoryStore store = file.open_built();
  auto outside = SqlConnection::open(*file.drive.fs().host_path(EarlierEditionFile::kPath), kSqlOpenReadWrite);
  if (!outside) fail_setup(outside.error());
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++n;
    const std::string data = EarlierEditionFile::document(n, "Changed outside");
    const std::string id = "doc" + std::to_string(n);
    if (!outside->execute("UPDATE clip_item SET Data=?2, RowToken=lower(hex(randomblob(16))) WHERE Id=?1",
                          {std::string_view(id), std::string_view(data)})) {
      state.SkipWithError("outside write failed");
    }
    state.ResumeTiming();
    if (!refresh_projection_if_changed(store)) state.SkipWithError("refresh failed");
  }
}
BENCHMARK(BM_RefreshAfterOneOutsideChange)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vantrell
