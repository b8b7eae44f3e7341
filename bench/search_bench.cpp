// History search over 100,000 records in a real userdata.db, made by a
// seeded generator: the first page of a search (ranked, with hit ranges, its
// records loaded from the store), match and score over every record, the
// first page after one insert through the store, and the plain evaluation
// over freshly loaded records for reference. Per kind: substring, fuzzy (word
// prefixes, loose Chinese sequences) and pinyin (syllables, initials). All
// on one worker; the default worker count is reported beside them.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/search/clip_fuzzy.h"
#include "core/search/history_search_index.h"
#include "core/search/parallel_map.h"
#include "core/search/test_corpus.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "core/store/store_connection.h"
#include "platform/fs.h"
#include "platform/sim/temp_drive.h"

namespace vantrell {
namespace {

constexpr std::size_t kHistorySize = 100'000;
constexpr std::int64_t kBase = 1'690'000'000;

[[noreturn]] void fail_setup(const Error& error) {
  std::fprintf(stderr, "search_bench set-up failed: %s\n", error.to_string().c_str());
  std::exit(1);
}

struct BenchHistory {
  platform::sim::TempDrive drive;
  ManualClock clock{UtcDateTime{1'700'000'000, 0}};
  std::unique_ptr<HistoryStore> store;
  search::HistorySearchIndex index;
  testing::CorpusGenerator generator{4242};
  std::size_t next_record = kHistorySize;

  BenchHistory() {
    auto opened = open_history_store(drive.fs(), clock, "C:\\Data\\userdata.db");
    if (!opened) fail_setup(opened.error());
    store = std::make_unique<HistoryStore>(std::move(*opened));
    std::vector<ClipRecord> records;
    records.reserve(kHistorySize);
    std::size_t cjk = 0;
    std::size_t bytes = 0;
    for (std::size_t n = 0; n < kHistorySize; ++n) {
      records.push_back(generator.record(n, kBase));
      const std::string_view body = text::or_empty(records.back().body_text);
      bytes += body.size();
      cjk += search::contains_cjk(body) || search::contains_cjk(text::or_empty(records.back().title)) ? 1 : 0;
    }
    if (auto inserted = insert_clip_records(*store, records); !inserted) fail_setup(inserted.error());
    const auto start = std::chrono::steady_clock::now();
    if (auto built = index.refresh(*store); !built) fail_setup(built.error());
    const double build_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr,
                 "history: %zu records, %.0f%% with CJK, mean body %zu bytes; index build (load included) %.0f ms, "
                 "%.0f bytes per record; default workers %zu\n",
                 index.record_count(), 100.0 * static_cast<double>(cjk) / kHistorySize, bytes / kHistorySize,
                 build_ms, static_cast<double>(index.memory_bytes()) / static_cast<double>(index.record_count()),
                 search::parallel_worker_count(kHistorySize));
  }
};

BenchHistory& history() {
  static BenchHistory instance;
  return instance;
}

search::HistorySearchRequest request_for(std::string_view query, std::size_t take) {
  search::HistorySearchRequest r;
  r.query = search::prepare_fuzzy_query(query);
  r.take = take;
  return r;
}

void report_hits(benchmark::State& state, std::size_t total) {
  state.counters["hits"] = static_cast<double>(total);
  state.counters["hit%"] = 100.0 * static_cast<double>(total) / static_cast<double>(history().index.record_count());
}

void BM_FirstPage(benchmark::State& state, std::string_view query) {
  BenchHistory& h = history();
  const auto request = request_for(query, 50);
  std::size_t total = 0;
  for (auto _ : state) {
    if (auto refreshed = h.index.refresh(*h.store); !refreshed) fail_setup(refreshed.error());
    const auto result = h.index.search(request, 1);
    auto page = load_clip_records_by_ids(*h.store, result.page_ids);
    benchmark::DoNotOptimize(page);
    total = result.total();
  }
  report_hits(state, total);
}

void BM_MatchPerItem(benchmark::State& state, std::string_view query) {
  BenchHistory& h = history();
  const auto request = request_for(query, 0);
  std::size_t total = 0;
  for (auto _ : state) {
    const auto result = h.index.search(request, 1);
    total = result.total();
    benchmark::DoNotOptimize(total);
  }
  report_hits(state, total);
  state.counters["ns/record"] = benchmark::Counter(static_cast<double>(h.index.record_count()) * 1e-9,
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_FirstPageAfterInsert(benchmark::State& state, std::string_view query) {
  BenchHistory& h = history();
  const auto request = request_for(query, 50);
  std::size_t total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    h.clock.advance(std::chrono::seconds(1));
    ClipRecord record = h.generator.record(h.next_record++, kBase + 10'000'000);
    if (auto inserted = insert_clip_record(*h.store, record); !inserted) fail_setup(inserted.error());
    state.ResumeTiming();
    if (auto refreshed = h.index.refresh(*h.store); !refreshed) fail_setup(refreshed.error());
    const auto result = h.index.search(request, 1);
    auto page = load_clip_records_by_ids(*h.store, result.page_ids);
    benchmark::DoNotOptimize(page);
    total = result.total();
  }
  report_hits(state, total);
}

void BM_Reference(benchmark::State& state, std::string_view query) {
  BenchHistory& h = history();
  const auto request = request_for(query, 50);
  std::size_t total = 0;
  for (auto _ : state) {
    auto records = load_history_records(*h.store);
    if (!records) fail_setup(records.error());
    const auto result = search::evaluate_history_request(std::move(*records), request, 1);
    total = result.total();
  }
  report_hits(state, total);
}

struct Case {
  const char* kind;
  const char* label;
  const char* query;
};
constexpr Case kCases[] = {
    {"substring", "wiki_path", "Meeting_Notes"},
    {"substring", "docx", "report.docx"},
    {"substring", "phrase", "数据分析"},
    {"fuzzy", "word_prefixes", "quarmee"},
    {"fuzzy", "loose_cjk", "天预"},
    {"pinyin", "syllables", "tianqiyubao"},
    {"pinyin", "initials", "sjfxbg"},
    {"pinyin", "mixed", "bjhuany"},
};

const bool kRegistered = [] {
  for (const Case& c : kCases) {
    const std::string suffix = std::string(c.kind) + "/" + c.label;
    const std::string_view q = c.query;
    benchmark::RegisterBenchmark(("BM_FirstPage/" + suffix).c_str(), BM_FirstPage, q)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_MatchPerItem/" + suffix).c_str(), BM_MatchPerItem, q)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_FirstPageAfterInsert/" + suffix).c_str(), BM_FirstPageAfterInsert, q)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_Reference/" + suffix).c_str(), BM_Reference, q)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
  }
  return true;
}();

}  // namespace
}  // namespace vantrell
