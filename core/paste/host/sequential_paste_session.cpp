#include "core/paste/host/sequential_paste_session.h"

#include <algorithm>
#include <fmt/format.h>

#include "core/base/ui_language.h"
#include "core/input/fifo.h"
#include "core/input/hotkey_text.h"
#include "core/list_items/clip_item_dto.h"
#include "core/paste/host/host_toast.h"
#include "core/paste/host/paste_session_state.h"
#include "core/paste/host/sequential_paste_cancel.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/store/history_records.h"

namespace vantrell {

namespace {

constexpr std::int32_t kCompletedToastMs = 1800;

bool chinese_ui() { return ui_language() != kUiLanguageEnglish; }

std::string_view session_title() { return chinese_ui() ? "连续粘贴" : "Sequential paste"; }

std::optional<std::string> first_item_summary(const Host& host, const SharedHistoryStore& store,
                                              const std::vector<std::string>& ids) {
  if (ids.empty()) return std::nullopt;
  std::optional<ClipRecord> record;
  {
    const auto locked = store.lock();
    auto read = get_clip_record(*locked, ids.front());
    if (read) record = std::move(*read);
  }
  if (!record) return std::nullopt;
  return fifo_item_summary(host, *record);
}

}  // namespace

std::int32_t fifo_idle_limit_seconds(std::int32_t session_idle_seconds) {
  return std::clamp(session_idle_seconds, 10, 600);
}

std::optional<std::string> fifo_item_summary(const Host& host, const ClipRecord& record) {
  ItemServices services;
  services.fs = host.shared->desktop->fs.get();
  const ClipboardItemDto dto = to_clipboard_item_dto(record, std::nullopt, services);
  return one_line_preview(dto.summary, dto.display_text, dto.title);
}

std::uint64_t arm_fifo_session_locked(HostState& state, SequentialPasteState& session,
                                      std::vector<std::string> ids, SteadyTime now) {
  refresh_quick_paste_if_fifo(state, session);
  const std::uint64_t generation = ++session.fifo_generation;
  session.fifo_total = static_cast<std::int32_t>(std::min<std::size_t>(ids.size(), INT32_MAX));
  session.fifo_ids = std::move(ids);
  session.fifo_last_activity = now;
  if (SurfaceCommandState* surfaces = state.parts.find<SurfaceCommandState>()) surfaces->notifiers[1]->notify();
  return generation;
}

std::uint64_t arm_fifo_session(const Host& host, std::vector<std::string> ids) {
  std::uint64_t generation = 0;
  {
    auto state = lock_host_state(*host.shared);
    SequentialPasteState* session = sequential_paste_state(*state);
    if (session == nullptr) return 0;
    generation = arm_fifo_session_locked(*state, *session, std::move(ids), host.shared->clock.steady_now());
  }
  show_fifo_next_toast(host);
  return generation;
}

void advance_fifo_session(const Host& host, std::string_view pasted_id, std::uint64_t generation) {
  bool remaining = false;
  {
    auto state = lock_host_state(*host.shared);
    SequentialPasteState* session = sequential_paste_state(*state);
    if (session == nullptr || generation != session->fifo_generation || !session->fifo_ids ||
        session->fifo_ids->empty() || session->fifo_ids->front() != pasted_id) {
      return;
    }
    session->fifo_ids->erase(session->fifo_ids->begin());
    remaining = !session->fifo_ids->empty();
    if (remaining) {
      session->fifo_last_activity = host.shared->clock.steady_now();
    } else {
      session->fifo_ids.reset();
      session->fifo_total = 0;
      session->fifo_last_activity.reset();
    }
  }
  if (remaining) {
    show_fifo_next_toast(host);
  } else {
    show_fifo_completed_toast(host);
  }
}

void prune_fifo_session(const Host& host) {
  std::vector<std::string> copy;
  std::uint64_t generation = 0;
  std::optional<SharedHistoryStore> store;
  {
    auto state = lock_host_state(*host.shared);
    const SequentialPasteState* session = sequential_paste_state(*state);
    if (session == nullptr || !session->fifo_ids) return;
    copy = *session->fifo_ids;
    generation = session->fifo_generation;
    store.emplace(state->store);
  }
  std::vector<std::string> kept;
  {
    const auto locked = store->lock();
    for (const std::string& id : copy) {
      auto read = get_clip_record(*locked, id);
      if (read) {
        kept.push_back(id);
      } else if (read.error().kind != ErrorKind::NotFound) {
        return;  // the store cannot tell; the session stays as it was
      }
    }
  }
  bool completed = false;
  {
    auto state = lock_host_state(*host.shared);
    SequentialPasteState* session = sequential_paste_state(*state);
    if (session->fifo_generation != generation || !session->fifo_ids || *session->fifo_ids != copy) return;
    if (!kept.empty()) {
      session->fifo_ids = std::move(kept);
      return;
    }
    completed = session->fifo_total > 0;
    session->fifo_ids.reset();
    session->fifo_total = 0;
    session->fifo_last_activity.reset();
  }
  if (completed) show_fifo_completed_toast(host);
}

json::Value fifo_status(const Host& host) {
  prune_fifo_session(host);
  std::vector<std::string> ids;
  std::int32_t total = 0;
  std::optional<SharedHistoryStore> store;
  {
    auto state = lock_host_state(*host.shared);
    if (const SequentialPasteState* session = sequential_paste_state(*state)) {
      if (session->fifo_ids) ids = *session->fifo_ids;
      total = session->fifo_total;
    }
    store.emplace(state->store);
  }
  const std::optional<std::string> summary = first_item_summary(host, *store, ids);
  json::Array list;
  for (const std::string& id : ids) list.emplace_back(id);
  json::Object status;
  status.push_back("armed", !ids.empty());
  status.push_back("ids", list);
  status.push_back("remainingIds", list);
  status.push_back("remainingCount", ids.size());
  status.push_back("totalCount", total);
  status.push_back("nextId", ids.empty() ? json::Value() : json::Value(ids.front()));
  status.push_back("nextSummary", summary ? json::Value(*summary) : json::Value());
  return json::Value(std::move(status));
}

void show_fifo_next_toast(const Host& host) {
  std::string hotkey;
  std::int32_t idle_limit = 0;
  std::vector<std::string> copy;
  std::uint64_t generation = 0;
  std::optional<SharedHistoryStore> store;
  {
    auto state = lock_host_state(*host.shared);
    const SequentialPasteState* session = sequential_paste_state(*state);
    if (session == nullptr || !session->fifo_ids || session->fifo_ids->empty() || session->fifo_total <= 0) return;
    hotkey = display_hotkey_text(state->config.hotkeys.hotkey_quick_paste);
    idle_limit = fifo_idle_limit_seconds(state->config.quick_paste.session_idle_seconds);
    copy = *session->fifo_ids;
    generation = session->fifo_generation;
    store.emplace(state->store);
  }
  const bool chinese = chinese_ui();
  const std::string summary =
      first_item_summary(host, *store, copy).value_or(chinese ? "下一项" : "Next item");
  std::int32_t total = 0;
  std::size_t remaining = 0;
  {
    auto state = lock_host_state(*host.shared);
    const SequentialPasteState* session = sequential_paste_state(*state);
    if (session->fifo_generation != generation || !session->fifo_ids || *session->fifo_ids != copy) return;
    remaining = session->fifo_ids->size();
    total = session->fifo_total;
  }
  const std::size_t position =
      static_cast<std::size_t>(std::max<std::int64_t>(std::int64_t{total} - static_cast<std::int64_t>(remaining), 0)) +
      1;
  // An empty hotkey text reads "Alt+`".
  const std::string message = fifo_status_text(position, static_cast<std::size_t>(total), summary, hotkey, chinese);
  publish_toast(host, message, "info", session_title(), idle_limit * 1000, "bottom-center");
}

void show_fifo_completed_toast(const Host& host) {
  publish_toast(host, chinese_ui() ? "连续粘贴完成" : "Sequential paste completed", "success", session_title(),
                kCompletedToastMs, "bottom-center");
}

bool cancel_fifo_if_idle(const Host& host) {
  {
    auto state = lock_host_state(*host.shared);
    const SequentialPasteState* session = sequential_paste_state(*state);
    if (session == nullptr || !session->fifo_ids || session->fifo_ids->empty() || !session->fifo_last_activity) {
      return false;
    }
    const auto limit = std::chrono::seconds(fifo_idle_limit_seconds(state->config.quick_paste.session_idle_seconds));
    if (host.shared->clock.steady_now() - *session->fifo_last_activity < limit) return false;
  }
  fifo_session_toast(host, "timeout", false, 0);
  (void)fifo_status(host);
  return true;
}

}  // namespace vantrell
