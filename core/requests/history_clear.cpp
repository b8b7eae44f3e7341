#include "core/requests/history_clear.h"

#include <mutex>
#include <utility>

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/base/uuid.h"
#include "core/host/host_events.h"
#include "core/host/open_host.h"
#include "core/list_items/change_payloads.h"
#include "core/paste/host/host_toast.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/settings/pending_clear.h"
#include "core/store/history_changes.h"
#include "core/store/history_queries.h"

namespace vantrell {

namespace {

// The UI loops look at the host state again.
void wake_ui(HostState& state) {
  if (SurfaceCommandState* surfaces = state.parts.find<SurfaceCommandState>()) {
    for (const auto& notifier : surfaces->notifiers) notifier->notify();
  }
}

// Replaces the pending clear and the hidden set together.
void set_pending_clear(HostState& state, std::optional<PendingClear> clear) {
  state.pending_clear = std::move(clear);
  publish_pending_clear_ids(state.pending_clear, *state.capture_settings.pending_clear_ids);
}

void announce_clear_change(const Host& host) {
  notify_host_event(*host.shared, "clipChanged", clip_changed_ts_payload(host.shared->clock));
}

json::Value ok_reply() {
  json::Object reply;
  reply.push_back("ok", json::Value(true));
  return json::Value(std::move(reply));
}

}  // namespace

Result<json::Value> start_history_clear(const Host& host, std::string_view mode) {
  std::lock_guard operation(host.cells->clear_operation_lock);
  std::vector<ClipRecord> records;
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    VANTRELL_ASSIGN_OR_RETURN(records, load_history_records(*locked));
  }
  std::vector<std::string> ids;
  for (const ClipRecord& record : records) {
    if (mode == "all" || !record.is_top) ids.push_back(record.id);
  }
  Clock& clock = host.shared->clock;
  if (ids.empty()) {
    bool withdrawn = false;
    {
      auto state = lock_host_state(*host.shared);
      withdrawn = state->pending_clear.has_value();
      set_pending_clear(*state, std::nullopt);
    }
    if (withdrawn) {
      host.cells->maintenance_notifier.notify();
      announce_clear_change(host);
    }
    PendingClear none;
    none.mode = std::string(mode);
    none.delay_ms = kClearUndoMs;
    none.expires_at_unix_ms = clock.now_unix_ms();
    return pending_clear_to_value(none);
  }
  PendingClear clear;
  clear.clear_id = new_uuid_v4_hyphenated();
  clear.ids = std::move(ids);
  clear.mode = std::string(mode);
  clear.deadline = clock.steady_now() + std::chrono::milliseconds(kClearUndoMs);
  clear.expires_at_unix_ms = clock.now_unix_ms() + kClearUndoMs;
  clear.delay_ms = kClearUndoMs;
  json::Value reply = pending_clear_to_value(clear);
  {
    auto state = lock_host_state(*host.shared);
    set_pending_clear(*state, std::move(clear));
    wake_ui(*state);
  }
  host.cells->maintenance_notifier.notify();
  announce_clear_change(host);
  return reply;
}

Result<json::Value> cancel_history_clear(const Host& host, const json::Value& params) {
  std::lock_guard operation(host.cells->clear_operation_lock);
  std::string clear_id;
  if (params.is_object()) {
    const json::Value* value = params.find("clearId");
    if (!value) value = params.find("ClearId");
    if (value && value->as_string()) clear_id = std::string(text::trim(*value->as_string()));
  }
  {
    auto state = lock_host_state(*host.shared);
    if (!state->pending_clear || (!clear_id.empty() && clear_id != state->pending_clear->clear_id)) {
      return fail(Error::other("Operation failed."));
    }
    set_pending_clear(*state, std::nullopt);
    wake_ui(*state);
  }
  announce_clear_change(host);
  return ok_reply();
}

json::Value pending_history_clear(const Host& host) {
  auto state = lock_host_state(*host.shared);
  return state->pending_clear ? pending_clear_to_value(*state->pending_clear) : json::Value();
}

std::optional<Nanos> pending_clear_delay(const Host& host) {
  auto state = lock_host_state(*host.shared);
  if (!state->pending_clear) return std::nullopt;
  const SteadyTime now = host.shared->clock.steady_now();
  return state->pending_clear->deadline > now ? state->pending_clear->deadline - now : Nanos::zero();
}

bool commit_due_pending_clear(const Host& host) {
  std::lock_guard operation(host.cells->clear_operation_lock);
  std::vector<std::string> ids;
  {
    auto state = lock_host_state(*host.shared);
    if (!state->pending_clear || host.shared->clock.steady_now() < state->pending_clear->deadline) return false;
    ids = state->pending_clear->ids;
  }
  Status deleted;
  {
    const SharedHistoryStore store = store_handle(*host.shared);
    auto locked = store.lock();
    auto count = delete_clip_records(*locked, ids);
    if (!count) deleted = fail(count.error());
  }
  {
    auto state = lock_host_state(*host.shared);
    set_pending_clear(*state, std::nullopt);
    wake_ui(*state);
  }
  if (!deleted) {
    const std::string error = deleted.error().to_string();
    log::target("vantrell_core::host").error("Pending history clear failed error={}", error);
    show_error_toast(host, "清空剪贴板历史失败，条目已保留：" + error);
  }
  announce_clear_change(host);
  return true;
}

void register_history_clear_requests(HostRegistrations& registrations) {
  auto& handlers = registrations.services.request_handlers;
  handlers["clip.items.clear.all"] = [](const Host& host, const json::Value&) {
    return start_history_clear(host, "all");
  };
  handlers["clip.items.clear.nonTop"] = [](const Host& host, const json::Value&) {
    return start_history_clear(host, "nonTop");
  };
  handlers["clip.items.clear.cancel"] = &cancel_history_clear;
  handlers["clip.items.clear.pending.get"] = [](const Host& host, const json::Value&) -> Result<json::Value> {
    return pending_history_clear(host);
  };
}

}  // namespace vantrell
