#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/config/data_paths.h"
#include "core/host/open_host.h"
#include "core/records/reopen_records.h"
#include "core/reopen/host/reopen_host.h"
#include "core/reopen/reopen_path_key.h"
#include "core/store/store_kv.h"
#include "core/store/store_reopen.h"
#include "core/store/store_writer.h"
#include "platform/fs.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_shell_windows.h"
#include "platform/sim/temp_folder.h"
#include "platform/system_facts.h"

namespace vantrell {
namespace {

constexpr int kRows = 2'000;
constexpr int kRules = 50;
constexpr int kOpenFolders = 100;

// The reopen window's state over a full history: 2,000 rows, 50 exclusion
// rules and 100 folders open in Explorer.
void BM_ReopenState(benchmark::State& state) {
  log::init_null();
  platform::sim::TempFolder temp;
  platform::sim::SimDesktop sim = platform::sim::make_test_desktop(temp.path());
  sim.desktop.system->environment().set("VANTRELL_DRAV_ISOLATED", "1");
  HostOpenInputs inputs;
  inputs.desktop = std::make_shared<const platform::Desktop>(sim.desktop);
  inputs.paths = data_paths_from_root("C:\\Data");
  register_reopen_host(inputs.registrations);
  auto host = open_host(std::move(inputs));
  if (!host) {
    state.SkipWithError(host.error().c_str());
    return;
  }
  {
    auto store = store_handle(*host->shared).lock();
    for (int i = 0; i < kRows; ++i) {
      const std::string path = "C:\\Projects\\Folder " + std::to_string(i);
      (void)execute_in_writer_scope(*store, "INSERT INTO explorer_record(path,update_time) VALUES(?1,?2)",
                                    {SqlParam(std::string_view(path)), SqlParam(std::int64_t{1'600'000'000'000} + i)});
    }
    std::vector<ReopenExclusion> rules;
    for (int i = 0; i < kRules; ++i) {
      rules.push_back({"D:\\Excluded\\" + std::to_string(i), i % 2 == 0, "rev-" + std::to_string(i)});
    }
    (void)kv_set(*store, kReopenExclusionsKey, write_reopen_exclusion_list(rules));
  }
  for (int i = 0; i < kOpenFolders; ++i) sim.explorer->open_folder("C:\\Projects\\Folder " + std::to_string(i * 7));
  for (auto _ : state) {
    auto snapshot = get_reopen_state(*host);
    if (!snapshot) {
      state.SkipWithError(snapshot.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_ReopenState)->Unit(benchmark::kMillisecond);

// The snapshot builder alone, on the same sizes.
void BM_BuildReopenSnapshot(benchmark::State& state) {
  std::vector<ReopenHistoryEntry> rows;
  for (int i = 0; i < kRows; ++i) rows.push_back({"C:\\Projects\\Folder " + std::to_string(i), i});
  std::vector<ExplorerWindow> opened;
  for (int i = 0; i < kOpenFolders; ++i) {
    opened.push_back({"C:\\Projects\\Folder " + std::to_string(i * 7), "Folder", static_cast<platform::Hwnd>(i)});
  }
  std::vector<ReopenExclusion> rules;
  for (int i = 0; i < kRules; ++i) rules.push_back({"D:\\Excluded\\" + std::to_string(i), true, "r"});
  for (auto _ : state) benchmark::DoNotOptimize(build_reopen_snapshot(rows, opened, rules, ReopenSettings{}));
}
BENCHMARK(BM_BuildReopenSnapshot)->Unit(benchmark::kMillisecond);

void BM_ReopenPathKeys(benchmark::State& state) {
  std::vector<std::string> paths;
  for (int i = 0; i < kRows; ++i) paths.push_back("C:\\Projects\\Folder " + std::to_string(i));
  for (auto _ : state) {
    for (const auto& path : paths) benchmark::DoNotOptimize(reopen_path_key(path));
  }
}
BENCHMARK(BM_ReopenPathKeys)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrell
