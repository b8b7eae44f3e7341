#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/host_events/host_event_sink.h"
#include "core/menus/path_probes.h"
#include "core/reopen/host/explorer.h"
#include "core/store/history_store.h"
#include "core/store/shared_history_store.h"

// The reopen history's recorder: every 400 ms it compares the folders open in
// Explorer with those of the last look, and writes each folder that has gone
// (closed or navigated away from) and still exists into explorer_record with
// a fresh time, newest first, cut to the history limit. Folders closed while
// recording was off are never recorded: turning it on starts from a fresh
// first look.
namespace vantrell {

// What the host shares with the recorder: the recording switch and the
// history limit mirror the user's settings and change when they do.
struct ExplorerRecorderSwitches {
  std::shared_ptr<std::atomic<bool>> recording = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<std::atomic<std::uint64_t>> history_limit = std::make_shared<std::atomic<std::uint64_t>>(200);
};

struct ExplorerRecorderSetup {
  SharedHistoryStore store;
  HostEventSink sink;
  ExplorerRecorderSwitches switches;
  // The open views with a path (the shared Explorer snapshot's list).
  std::function<std::vector<ExplorerWindow>()> explorer_windows_with_paths;
  // The bounded presence probe (50 ms).
  std::function<PathProbe(std::string_view)> probe_path_present;
  Clock* clock = nullptr;
};

// Writes one closed folder under the store lock the caller holds: nothing
// for a blank folder or one an exclusion rule covers (false); otherwise the
// folder in its stored spelling when its key is known, with a time strictly
// newer than every other entry, then the table cut to `history_limit` (0
// keeps one, more than 2000 keeps 2000). One transaction: a failure leaves
// nothing behind.
Result<bool> record_closed_folder(HistoryStore& store, std::string_view folder, std::uint64_t history_limit,
                                  std::int64_t now_unix_ms);

// The recorder's rounds, one at a time (the thread runs them every 400 ms).
class ExplorerRecorder {
 public:
  explicit ExplorerRecorder(ExplorerRecorderSetup setup);
  // One look: records the folders gone since the last one; how many were
  // recorded.
  std::size_t run_round();

 private:
  ExplorerRecorderSetup setup_;
  std::optional<std::vector<std::string>> previous_;
};

// The running recorder thread "vantrell-explorer" and its stop flag.
struct ExplorerRecorderThread {
  std::shared_ptr<std::atomic<bool>> stop;
  std::thread thread;
};
// Starts the thread; nothing when it cannot start (the host then runs without
// a recorder).
std::optional<ExplorerRecorderThread> start_explorer_recorder(ExplorerRecorderSetup setup);

}  // namespace vantrell
