#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <map>
#include <optional>
#include <set>
#include <source_location>
#include <string>
#include <thread>
#include <vector>

#include "core/base/channel.h"
#include "core/base/clock.h"
#include "core/base/tracked_mutex.h"
#include "core/capture/capture_settings.h"
#include "core/capture/clipboard.h"
#include "core/config/data_location.h"
#include "core/config/data_paths.h"
#include "core/host/host_services.h"
#include "core/host/native_executor.h"
#include "core/host/restart_handoff.h"
#include "core/host/host_state_parts.h"
#include "core/host/startup_config.h"
#include "core/host_events/host_event_sink.h"
#include "core/json/json_value.h"
#include "core/pipe_rpc/tovrask_link.h"
#include "core/records/favor_record.h"
#include "core/settings/pending_clear.h"
#include "core/store/shared_history_store.h"
#include "platform/desktop.h"

// The host: the one object that owns the store, the configuration, the event
// sink, the workers and the shared state. Every thread holds a `Host`
// handle, a cheap copy of shared references; all mutable state sits in
// `HostState` behind the one host lock, which records who holds it and
// since when. The store has its own lock: take its reference under the host
// lock (`store_handle`), release the host lock, then lock the store.
namespace vantrell {

// What wakes the LAN outbox worker; carries nothing.
struct LanOutboxSignal {};

// A wake-up holding at most one permit: several signals before a wait
// collapse into one.
class Notifier {
 public:
  void notify();
  // Waits for the permit (taking it) or the deadline; whether it was taken.
  bool wait_until(Clock& clock, SteadyTime deadline);
  bool try_take();

 private:
  std::mutex mutex_;
  std::condition_variable_any cv_;
  bool permit_ = false;
};

// Favourites prepared by the "collect" verb, each until its expiry.
struct CollectDrafts {
  struct Entry {
    FavorRecord draft;
    SteadyTime expires_at{};
  };
  std::mutex mutex;
  std::map<std::string, Entry, std::less<>> entries;
};

// A job of the clipboard-change actions: runs once on the "clipboard-actions"
// thread, then is dropped.
using ClipboardActionJob = std::move_only_function<void()>;

// The sending end of the clipboard-actions queue; empty until the first job
// starts the worker, and again once the worker is found gone.
struct ClipboardActionsSlot {
  std::mutex mutex;
  std::optional<Sender<ClipboardActionJob>> sender;
};

// Shared cells that live beside the host state, each behind its own lock.
struct HostCells {
  // Wakes the maintenance loop (history changed, a pass is due).
  Notifier maintenance_notifier;
  // Held around one retention pass; taken before the host lock.
  std::mutex retention_lock;
  // Held by the program's own multi-step clipboard operations.
  std::mutex clipboard_operation_lock;
  // Held for one read-modify-write of the file menu's custom paths.
  std::mutex file_menu_edit_lock;
  // A replacement for the shell when opening external targets.
  std::mutex external_opener_mutex;
  std::shared_ptr<std::function<TextResult(std::string_view target)>> external_opener;
  // The automation host's pipe link: servers' switch and live connections.
  TovraskLinkState tovrask_link;
  // The process's command line (program path first), for a replacement.
  std::vector<std::string> process_arguments;
  // At most one replacement process per lifetime.
  RestartReplacementGate restart_gate;
  CollectDrafts collect_drafts;
  ClipboardActionsSlot clipboard_actions;
  // Held by every copy and paste from the building of its payload to its
  // end; taken before the host lock.
  std::mutex paste_lock;
  // Serialises starting, cancelling and committing a history clear; taken
  // before the host lock.
  std::mutex clear_operation_lock;
  // The end of the short grace period around the program's own input, in
  // which focus changes are not taken for the user leaving.
  std::mutex focus_grace_mutex;
  std::optional<SteadyTime> focus_grace_until;
  // Clipboard placements and input work run here when filled.
  NativeExecutorSlot clipboard_executor;
  NativeExecutorSlot input_executor;
};

struct HostState {
  explicit HostState(SharedHistoryStore history_store) : store(std::move(history_store)) {}

  DataPaths paths;
  // Where the data root could come from, as read at start-up.
  DataLocationContext data_location;
  StartupConfig config;
  // The main history window's first size.
  double main_window_width = 420;
  double main_window_height = 760;

  SharedHistoryStore store;
  HostEventSink sink;
  CaptureSettingsCells capture_settings;
  std::shared_ptr<ClipboardMonitorHandle> clipboard_monitor;

  std::string route = "/clipboard";
  json::Value navigation;  // {"pages": []}
  std::string data_root_description;
  bool headless_at_start = false;
  bool isolated_candidate = false;
  SteadyTime constructed_at{};

  // Maintenance.
  bool history_changed = false;
  bool retention_running = false;
  bool bulk_trim_acknowledged = false;
  SteadyTime last_retention_run{};
  std::optional<PendingClear> pending_clear;
  std::int32_t max_item_size = 0;
  bool clipboard_visible = false;
  // Ids of the open list sessions of the web views.
  std::set<std::string, std::less<>> web_sessions;
  // Whether the clipboard window and the panel window are active (ready).
  bool clipboard_window_active = false;
  bool panel_window_active = false;
  bool collapsed = false;

  // The parts other subsystems registered.
  HostStateParts parts;
};

// Everything that stops with the host: stop actions run once, in reverse
// order, when the last handle goes (or construction fails), then the
// threads the host started are joined.
struct HostRuntime {
  std::mutex mutex;
  std::vector<std::function<void()>> stop_actions;
  std::vector<std::thread> threads;

  void on_stop(std::function<void()> action);
  void adopt(std::thread thread);
  // Runs the stop actions and joins the threads; later calls do nothing.
  void stop();
};

class HostStateGuard;
struct HostShared;
HostStateGuard lock_host_state(HostShared& shared, std::source_location site);
std::optional<HostStateGuard> try_lock_host_state(HostShared& shared, std::source_location site);

struct HostShared {
  HostShared(std::shared_ptr<const platform::Desktop> desktop, Clock& clock, HostServices services, HostState state,
             std::shared_ptr<HostRuntime> runtime);
  ~HostShared();
  HostShared(const HostShared&) = delete;
  HostShared& operator=(const HostShared&) = delete;

  // Outlives every worker the host started (they are stopped first).
  const std::shared_ptr<const platform::Desktop> desktop;
  Clock& clock;
  const HostServices services;
  // The host lock.
  TrackedMutex lock;
  const std::shared_ptr<HostRuntime> runtime;

 private:
  friend HostStateGuard lock_host_state(HostShared&, std::source_location);
  friend std::optional<HostStateGuard> try_lock_host_state(HostShared&, std::source_location);
  HostState state_;
};

// The host lock held: access to the state, released on destruction.
class HostStateGuard {
 public:
  HostStateGuard(HostStateGuard&& other) noexcept;
  HostStateGuard(const HostStateGuard&) = delete;
  HostStateGuard& operator=(const HostStateGuard&) = delete;
  HostStateGuard& operator=(HostStateGuard&&) = delete;
  ~HostStateGuard();

  HostState& operator*() const { return *state_; }
  HostState* operator->() const { return state_; }
  // Releases early, with the hold bookkeeping.
  void unlock();

 private:
  friend HostStateGuard lock_host_state(HostShared&, std::source_location);
  friend std::optional<HostStateGuard> try_lock_host_state(HostShared&, std::source_location);
  HostStateGuard(TrackedMutex::Guard guard, HostState& state);

  std::optional<TrackedMutex::Guard> guard_;
  HostState* state_;
};

struct Host {
  std::shared_ptr<HostShared> shared;
  std::shared_ptr<HostCells> cells;
  std::uint16_t api_port = 0;
  bool keyboard_qa_mode = false;
  // The LAN outbox queue. Last, so that it goes before the shared state:
  // the outbox worker ends when no sender is left.
  Sender<LanOutboxSignal> sender;
};

// Waits for the host lock; records the site and the start of the hold.
[[nodiscard]] HostStateGuard lock_host_state(HostShared& shared,
                                             std::source_location site = std::source_location::current());
// One attempt, never waits (hook callbacks, polling questions).
[[nodiscard]] std::optional<HostStateGuard> try_lock_host_state(
    HostShared& shared, std::source_location site = std::source_location::current());

// A new reference to the history store, taken under a short host-lock hold.
// The caller then locks the store alone.
SharedHistoryStore store_handle(HostShared& shared);

Host clone_host_handle(const Host& host);

}  // namespace vantrell
