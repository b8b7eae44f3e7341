#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/base/channel.h"
#include "core/base/clock.h"
#include "core/base/error.h"
#include "core/json/json_value.h"
#include "core/reopen/host/explorer.h"

// The folders open in File Explorer, shared by every thread. Only the worker
// thread "vantrell-shell-query" asks Explorer; everyone else copies the last
// list, which is served from memory while it is younger than one second.
// An older list makes the caller queue one refresh (the queue holds one
// request, so concurrent callers merge into it) and wait at most 250 ms for
// it, after which the previous list is answered: a hung Explorer never
// blocks a menu or a request for longer. A failed refresh keeps the previous
// list.
namespace vantrell {

class ExplorerSnapshot {
 public:
  using Query = std::function<Result<std::vector<ExplorerWindow>>()>;

  // `query` defaults to query_explorer_windows over `access`.
  ExplorerSnapshot(ExplorerAccess access, Clock& clock, Query query = {});
  // Ends the worker once its current refresh is over.
  ~ExplorerSnapshot();
  ExplorerSnapshot(const ExplorerSnapshot&) = delete;
  ExplorerSnapshot& operator=(const ExplorerSnapshot&) = delete;

  // A copy of the list, refreshed first when it is a second old or older;
  // starts the worker on first use.
  std::vector<ExplorerWindow> snapshot_explorer_windows();

  // The views whose folder is usable: not blank, and a shell path or not
  // proved missing by the bounded probe. Empty in headless mode.
  std::vector<ExplorerWindow> list_open_explorer_folders();
  // The views whose trimmed path is not empty (the path kept as it is).
  // Empty in headless mode.
  std::vector<ExplorerWindow> explorer_windows_with_paths();
  // Distinct file-system folders (trimmed, first spelling of a Unicode
  // lower-case form), without shell paths and without folders the bounded
  // probe proves are not folders. Empty in headless mode.
  std::vector<std::string> list_opened_folder_paths();

  // Finished refreshes, for tests.
  std::uint64_t generation() const;

 private:
  struct Request {};
  void start_worker();
  void run_worker(Receiver<Request> receiver);

  ExplorerAccess access_;
  Clock& clock_;
  Query query_;

  std::once_flag started_;
  std::optional<Sender<Request>> sender_;
  std::thread worker_;

  mutable std::mutex mutex_;
  std::condition_variable_any refreshed_;
  std::vector<ExplorerWindow> windows_;
  std::optional<SteadyTime> refreshed_at_;
  std::uint64_t generation_ = 0;
  bool pending_ = false;
};

// {"path": path, "windowHandle": hwnd as a signed 64-bit integer}: the value
// menu entries of an open folder carry.
json::Value explorer_window_value(const ExplorerWindow& window);

}  // namespace vantrell
