#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/log.h"
#include "core/config/data_paths.h"
#include "core/host/host_events.h"
#include "core/host/open_host.h"
#include "core/model/clip_record_builders.h"
#include "core/store/history_records.h"
#include "core/store/store_connection.h"
#include "platform/fs.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/temp_folder.h"
#include "platform/system_facts.h"

namespace vantrell {
namespace {

constexpr int kHistorySize = 100'000;
const std::string kRoot = "C:\\Data";

struct HostRig {
  HostRig() : sim(platform::sim::make_test_desktop(temp.path())) {
    log::init_null();
    sim.desktop.system->environment().set("VANTRELL_DRAV_ISOLATED", "1");
    desktop = std::make_shared<const platform::Desktop>(sim.desktop);
  }
  HostOpenInputs inputs() const {
    HostOpenInputs in;
    in.desktop = desktop;
    in.paths = data_paths_from_root(kRoot);
    return in;
  }
  platform::sim::TempFolder temp;
  platform::sim::SimDesktop sim;
  std::shared_ptr<const platform::Desktop> desktop;
};

void fill_data_root(HostRig& rig) {
  platform::FileSystem& fs = *rig.sim.desktop.fs;
  const DataPaths paths = data_paths_from_root(kRoot);
  (void)ensure_data_folders(fs, paths);
  const std::pair<const char*, const char*> files[] = {
      {"ClipConfig.json", R"({"MaxItemSize": 200000})"},
      {"ClipFilterConfig.json", R"({"FilterItems": [{"Id": "a", "Type": "text", "ItemType": 2}], "KorvUrlFilterDefaultAdded": true})"},
      {"QuickPasteConfig.json", R"({"ListLimit": 9})"},
      {"GlobalConfig.json", R"({"UiLanguage": "en", "HotkeyQuickPaste": "Alt+Oem3"})"},
      {"GlobalHotkeys.json", R"({})"},
      {"PanelConfig.json", R"({})"},
      {"GlobalMenuConfig.json", R"({})"},
      {"FileMenuConfig.json", R"({})"},
      {"FavorConfig.json", R"({})"},
      {"user_favorMenu.json", R"({})"},
      {"UserConfig.json", R"({"SaveReOpenHistory": true})"},
      {"TextActionData.json", R"({"Actions": []})"},
  };
  for (auto [name, text] : files) (void)fs.write_file(paths.configs + "\\" + name, text);
  ManualClock clock;
  auto store = open_history_store(fs, clock, paths.database);
  if (!store) return;
  std::vector<ClipRecord> batch;
  for (int i = 0; i < kHistorySize; ++i) {
    ClipRecord r = derive_text_record("History item " + std::to_string(i) + " with some ordinary text.", "notepad.exe",
                                      clock);
    r.create_time = UtcDateTime::from_unix_ms(1'600'000'000'000 + i);
    r.update_time = r.create_time;
    batch.push_back(std::move(r));
    if (batch.size() == 5'000) {
      (void)insert_clip_records(*store, batch);
      batch.clear();
    }
  }
}

void BM_OpenHost(benchmark::State& state) {
  HostRig rig;
  fill_data_root(rig);
  for (auto _ : state) {
    auto host = open_host(rig.inputs());
    if (!host) {
      state.SkipWithError(host.error().c_str());
      return;
    }
    state.PauseTiming();
    *host = Host{};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenHost)->Unit(benchmark::kMillisecond);

void BM_NotifyHostEvent(benchmark::State& state) {
  HostRig rig;
  auto host = open_host(rig.inputs());
  if (!host) {
    state.SkipWithError(host.error().c_str());
    return;
  }
  std::size_t queued = 0;
  for (auto _ : state) {
    json::Object payload;
    payload.push_back("ts", json::Value(std::int64_t{1}));
    notify_host_event(*host->shared, "hostShow", json::Value(std::move(payload)));
    if (++queued == 1'000) {
      benchmark::DoNotOptimize(take_pending_host_events(*host));
      queued = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NotifyHostEvent);

}  // namespace
}  // namespace vantrell
