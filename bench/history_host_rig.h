#pragma once

// A host over the simulated desktop whose history holds 100,000 generated
// records, built once per benchmark program; benchmarks that page or search
// the history share it.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/base/log.h"
#include "core/config/data_paths.h"
#include "core/host/open_host.h"
#include "core/requests/history_page.h"
#include "core/search/test_corpus.h"
#include "core/store/history_records.h"
#include "core/store/store_connection.h"
#include "platform/fs.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/temp_folder.h"
#include "platform/system_facts.h"

namespace vantrell::bench {

inline constexpr std::size_t kHistorySize = 100'000;

struct HistoryHostRig {
  HistoryHostRig() : sim(platform::sim::make_test_desktop(temp.path())) {
    log::init_null();
    sim.desktop.system->environment().set("VANTRELL_DRAV_ISOLATED", "1");
    desktop = std::make_shared<const platform::Desktop>(sim.desktop);
    platform::FileSystem& fs = *sim.desktop.fs;
    const DataPaths paths = data_paths_from_root("C:\\Data");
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

  platform::sim::TempFolder temp;
  platform::sim::SimDesktop sim;
  std::shared_ptr<const platform::Desktop> desktop;
  Host host;
};

// The program's one rig.
inline HistoryHostRig& history_host_rig() {
  static HistoryHostRig instance;
  return instance;
}

}  // namespace vantrell::bench
