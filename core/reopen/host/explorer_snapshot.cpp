#include "core/reopen/host/explorer_snapshot.h"

#include <set>
#include <system_error>
#include <utility>

#include "core/base/log.h"
#include "core/base/named_thread.h"
#include "core/base/text.h"
#include "core/menus/path_probes.h"
#include "core/menus/shell_places.h"
#include "core/reopen/reopen_path_key.h"

namespace vantrell {

namespace {

constexpr std::chrono::seconds kFreshFor{1};
constexpr std::chrono::milliseconds kWaitAtMost{250};

log::Logger& logger() { return log::target("vantrell_core::explorer::snapshot"); }

}  // namespace

ExplorerSnapshot::ExplorerSnapshot(ExplorerAccess access, Clock& clock, Query query)
    : access_(std::move(access)), clock_(clock), query_(std::move(query)) {
  if (!query_) {
    query_ = [access = access_] { return query_explorer_windows(access); };
  }
}

ExplorerSnapshot::~ExplorerSnapshot() {
  sender_.reset();
  if (worker_.joinable()) worker_.join();
}

void ExplorerSnapshot::start_worker() {
  auto [sender, receiver] = make_bounded_channel<Request>(1, clock_);
  try {
    worker_ = spawn_named_thread("vantrell-shell-query",
                                 [this, receiver = std::move(receiver)]() mutable { run_worker(std::move(receiver)); });
  } catch (const std::system_error& error) {
    logger().warn("Explorer query worker could not start error={}", error.what());
  }
  // Kept even without a worker: every request then fails at once, and the
  // callers get the current (empty) list without waiting.
  sender_ = std::move(sender);
}

void ExplorerSnapshot::run_worker(Receiver<Request> receiver) {
  while (receiver.recv()) {
    auto result = query_();
    std::lock_guard lock(mutex_);
    if (!result) {
      logger().warn("Explorer refresh failed; retaining snapshot error={}", result.error().to_string());
    } else {
      windows_ = std::move(*result);
    }
    refreshed_at_ = clock_.steady_now();
    ++generation_;
    pending_ = false;
    refreshed_.notify_all();
  }
}

std::vector<ExplorerWindow> ExplorerSnapshot::snapshot_explorer_windows() {
  std::call_once(started_, [this] { start_worker(); });
  const SteadyTime deadline = clock_.steady_now() + kWaitAtMost;
  std::unique_lock lock(mutex_);
  if (refreshed_at_) {
    const SteadyTime now = clock_.steady_now();
    // A clock that seems to run backwards counts as no time.
    if (now <= *refreshed_at_ || now - *refreshed_at_ < kFreshFor) return windows_;
  }
  const std::uint64_t seen = generation_;
  if (!pending_) {
    if (!sender_ || !sender_->try_send(Request{})) return windows_;
    pending_ = true;
  }
  while (generation_ == seen) {
    if (clock_.steady_now() >= deadline) break;
    if (clock_.wait_until(lock, refreshed_, deadline) == std::cv_status::timeout) break;
  }
  return windows_;
}

std::vector<ExplorerWindow> ExplorerSnapshot::list_open_explorer_folders() {
  if (access_.headless) return {};
  std::vector<ExplorerWindow> out;
  for (ExplorerWindow& window : snapshot_explorer_windows()) {
    if (text::is_blank(window.path)) continue;
    if (!is_shell_namespace_path(window.path) && access_.desktop != nullptr &&
        probe_path_present(access_.desktop->fs, clock_, window.path) == PathProbe::Missing) {
      continue;
    }
    out.push_back(std::move(window));
  }
  return out;
}

std::vector<ExplorerWindow> ExplorerSnapshot::explorer_windows_with_paths() {
  if (access_.headless) return {};
  std::vector<ExplorerWindow> out;
  for (ExplorerWindow& window : snapshot_explorer_windows()) {
    if (!text::trim(window.path).empty()) out.push_back(std::move(window));
  }
  return out;
}

std::vector<std::string> ExplorerSnapshot::list_opened_folder_paths() {
  if (access_.headless) return {};
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  for (const ExplorerWindow& window : snapshot_explorer_windows()) {
    const std::string_view path = text::trim(window.path);
    if (path.empty() || is_shell_namespace_path(path)) continue;
    // Remembered at first sight, also when the folder then proves missing.
    if (!seen.insert(unicode_lower(path)).second) continue;
    if (access_.desktop != nullptr &&
        probe_path_exists(access_.desktop->fs, clock_, path) == PathProbe::Missing) {
      continue;
    }
    out.emplace_back(path);
  }
  return out;
}

std::uint64_t ExplorerSnapshot::generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

json::Value explorer_window_value(const ExplorerWindow& window) {
  json::Object out;
  out.push_back("path", window.path);
  out.push_back("windowHandle", static_cast<std::int64_t>(window.hwnd));
  return out;
}

}  // namespace vantrell
