// The capture pipeline: a simulated program's text copy read from the
// clipboard, built into a record, stored and announced (the settle wait left
// out), and the search for an earlier copy among the 20 newest items of a
// 100,000-item history.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/capture/capture_persist.h"
#include "core/capture/capture_records.h"
#include "core/clipboard_formats/clipboard_read.h"
#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/model/clip_record_builders.h"
#include "core/store/history_records.h"
#include "core/store/store_connection.h"

namespace vantrell {
namespace {

constexpr int kHistorySize = 100'000;

struct CaptureRig {
  testing::PasteDesktop desk;
  std::optional<SharedHistoryStore> store;
  CaptureSettingsCells settings;
  HostEventSink sink = new_host_event_sink(desk.clock());
  testing::PasteDesktop::Program program;

  CaptureRig() {
    (void)desk.fs().create_directory_all("C:\\Data\\Image\\Temp");
    store.emplace(std::move(*open_history_store(desk.fs(), desk.clock(), "C:\\Data\\userdata.db")));
    program = desk.open_program("C:\\Apps\\notepad.exe");
  }

  CapturePersistInputs inputs() {
    CapturePersistInputs in{*store, sink, settings, &desk.clock(), {}};
    in.item_services.fs = &desk.fs();
    return in;
  }
};

void BM_CaptureTextToEvent(benchmark::State& state) {
  CaptureRig rig;
  const CapturePersistInputs inputs = rig.inputs();
  CaptureOptions options;
  options.data_root = "C:\\Data";
  options.source_name = "notepad.exe";
  const CaptureFiles files{rig.desk.fs(), rig.desk.clock()};
  int n = 0;
  for (auto _ : state) {
    const std::string text = "Copied line number " + std::to_string(n++) + " from a simulated program.";
    rig.desk.session().program_copy(
        platform::sim::ProgramCopy{rig.program.window, {platform::sim::ProgramFormat::text(text)}});
    ClipboardReadState read_state;
    read_state.apply_skip_rules = true;
    auto snapshot = open_clipboard_snapshot(rig.desk.io(), read_state);
    std::optional<ClipRecord> record;
    for (int sub_kind = 0; sub_kind < 3 && !record; ++sub_kind) {
      (void)read_rich_content_kind(rig.desk.io(), read_state, sub_kind, *snapshot);
      record = capture_rich_content(*snapshot, options, files, sub_kind);
    }
    persist_capture(std::move(*record), std::nullopt, inputs);
    auto drained = drain_host_events(rig.sink);
    if (drained.events.size() != 1) state.SkipWithError("no clipChanged event");
    benchmark::DoNotOptimize(drained);
  }
}
BENCHMARK(BM_CaptureTextToEvent)->Unit(benchmark::kMicrosecond);

void BM_DedupNewest20(benchmark::State& state) {
  CaptureRig rig;
  {
    auto guard = rig.store->lock();
    std::vector<ClipRecord> batch;
    for (int i = 0; i < kHistorySize; ++i) {
      ClipRecord r = derive_text_record("History item " + std::to_string(i) + " with some ordinary text.", "notepad.exe",
                                        rig.desk.clock());
      r.create_time = UtcDateTime::from_unix_ms(1'600'000'000'000 + i);
      r.update_time = r.create_time;
      batch.push_back(std::move(r));
      if (batch.size() == 5'000) {
        (void)insert_clip_records(*guard, batch);
        batch.clear();
      }
    }
  }
  const CapturePersistInputs inputs = rig.inputs();
  for (auto _ : state) {
    state.PauseTiming();
    std::string body;
    {
      auto guard = rig.store->lock();
      body = *(*latest_clip_records(*guard))[19].body_text;
    }
    ClipRecord repeat = derive_text_record(body, "notepad.exe", rig.desk.clock());
    state.ResumeTiming();
    persist_capture(std::move(repeat), std::nullopt, inputs);
    state.PauseTiming();
    drain_host_events(rig.sink);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DedupNewest20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantrell
