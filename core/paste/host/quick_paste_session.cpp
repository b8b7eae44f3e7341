#include "core/paste/host/quick_paste_session.h"

#include <algorithm>

#include "core/base/log.h"
#include "core/host/runtime_modes.h"
#include "core/input/fifo.h"
#include "core/input/hooks.h"
#include "core/input/input_state.h"
#include "core/list_items/item_services.h"
#include "core/paste/host/host_toast.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/paste_session_state.h"
#include "core/paste/host/quick_paste_commit.h"
#include "core/paste/host/quick_paste_view.h"
#include "core/paste/host/sequential_paste_cancel.h"
#include "core/paste/host/sequential_paste_session.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/store/history_queries.h"
#include "core/store/history_records.h"
#include "platform/input.h"

namespace vantrell {
namespace {

log::Logger& host_log() { return log::target("vantrell_core::host"); }

ItemServices item_services_for(const Host& host) {
  ItemServices services;
  services.fs = host.shared->desktop->fs.get();
  return services;
}

std::int32_t non_negative_mod(std::int64_t value, std::int64_t n) {
  return static_cast<std::int32_t>(((value % n) + n) % n);
}

// The candidate source as an opening or a reload reads it: the sequential
// paste queue when it has items left, else the newest history items.
struct CandidateSource {
  std::optional<std::vector<std::string>> ids;
  std::uint64_t fifo_generation = 0;
};

CandidateSource candidate_source(HostState& state) {
  CandidateSource source;
  if (const SequentialPasteState* fifo = sequential_paste_state(state);
      fifo != nullptr && fifo->active() && !fifo->fifo_ids->empty()) {
    source.ids = *fifo->fifo_ids;
    source.fifo_generation = fifo->fifo_generation;
  }
  return source;
}

std::uint64_t current_fifo_generation(HostState& state) {
  const SequentialPasteState* fifo = sequential_paste_state(state);
  return fifo != nullptr ? fifo->fifo_generation : 0;
}

void note_candidate_source(HostState& state, std::int32_t source, std::uint64_t fifo_generation) {
  if (SequentialPasteState* fifo = sequential_paste_state(state)) {
    fifo->quick_paste_from_fifo = source;
    fifo->quick_paste_fifo_generation = fifo_generation;
  }
}

void move_highlight(const Host& host, std::int32_t step) {
  auto locked = lock_host_state(*host.shared);
  QuickPasteState* view = quick_paste_state(*locked);
  if (view == nullptr || view->candidates.empty()) return;
  const auto n = static_cast<std::int64_t>(view->candidates.size());
  view->active_index = non_negative_mod(static_cast<std::int64_t>(view->active_index) + step, n);
  view->armed.reset();
  ++view->state_revision;
  emit_quick_paste_state(host, locked);
}

void delete_highlighted(const Host& host) {
  std::optional<std::string> id;
  bool enabled = false;
  std::optional<SteadyTime> opened_at;
  std::uint64_t generation = 0;
  std::shared_ptr<const QuickPasteServices> services;
  {
    auto locked = lock_host_state(*host.shared);
    QuickPasteState* view = quick_paste_state(*locked);
    if (view == nullptr) return;
    if (view->active_index >= 0 && static_cast<std::size_t>(view->active_index) < view->candidates.size()) {
      id = view->candidates[static_cast<std::size_t>(view->active_index)].id;
    }
    enabled = locked->config.quick_paste.enable_delete_shortcut;
    opened_at = view->opened_at;
    generation = view->generation;
    services = view->services;
  }
  if (!apply_pending_input_resync(host) || !id || !enabled) return;
  json::Object params;
  params.push_back("id", *id);
  const Result<json::Value> result = call_host_request(host, "clip.items.delete", json::Value(std::move(params)), {});
  if (result) {
    if (quick_paste_session_current(host, opened_at, generation)) reload_quick_paste_candidates(host);
    return;
  }
  if (quick_paste_session_current(host, opened_at, generation)) {
    host_log().warn("Quick paste delete failed: {}", result.error().to_string());
    show_quick_paste_error_toast(host, kQuickPasteDeleteFailedMessage);
  }
}

void start_sequential_paste(const Host& host) {
  std::vector<QueueEntry> entries;
  std::string anchor;
  std::optional<SteadyTime> opened_at;
  std::int32_t burst_gap = 0;
  std::int32_t max_length = 1;
  SharedHistoryStore store = store_handle(*host.shared);
  {
    auto locked = lock_host_state(*host.shared);
    QuickPasteState* view = quick_paste_state(*locked);
    if (view == nullptr || !locked->config.quick_paste.enable_fifo_shortcut) return;
    const SequentialPasteState* fifo = sequential_paste_state(*locked);
    if (fifo != nullptr && fifo->active() && !fifo->fifo_ids->empty()) return;
    if (view->active_index < 0 || static_cast<std::size_t>(view->active_index) >= view->candidates.size()) return;
    for (const ClipRecord& record : view->candidates) {
      entries.push_back({record.id, record.create_time, static_cast<std::uint32_t>(record.sub_index), record.is_top});
    }
    anchor = view->candidates[static_cast<std::size_t>(view->active_index)].id;
    opened_at = view->opened_at;
    burst_gap = std::max(locked->config.quick_paste.burst_gap_seconds, 0);
    max_length = std::max(locked->config.quick_paste.max_queue_length, 1);
  }
  const std::vector<std::string> ids = fifo_queue_view(entries, anchor, static_cast<std::uint64_t>(burst_gap),
                                                       static_cast<std::uint64_t>(max_length), true);
  if (ids.empty()) return;
  const std::uint64_t fifo_generation = arm_fifo_session(host, ids);
  auto loaded = load_quick_paste_candidates(store, ids, 50);
  if (!loaded) return;
  auto [items, signatures] = build_candidate_items(loaded->records, item_services_for(host));
  std::shared_ptr<const QuickPasteServices> services;
  {
    auto locked = lock_host_state(*host.shared);
    QuickPasteState* view = quick_paste_state(*locked);
    const SequentialPasteState* fifo = sequential_paste_state(*locked);
    if (view == nullptr || fifo == nullptr || view->opened_at != opened_at || fifo->fifo_generation != fifo_generation ||
        !fifo->fifo_ids || *fifo->fifo_ids != ids) {
      return;
    }
    view->sequential_mode = true;
    view->armed.reset();
    view->active_index = 0;
    view->candidates = std::move(loaded->records);
    view->items_cache = std::make_shared<const json::Array>(std::move(items));
    view->items_signatures = std::move(signatures);
    view->source = 1;
    view->source_fifo_generation = fifo_generation;
    note_candidate_source(*locked, 1, fifo_generation);
    ++view->state_revision;
    services = view->services;
    emit_quick_paste_state(host, locked);
  }
  if (services->apply_dismiss_behavior_after_paste) services->apply_dismiss_behavior_after_paste(host);
}

}  // namespace

Result<json::Value> call_host_request(const Host& host, std::string_view method, const json::Value& params,
                                      const std::optional<PasteTarget>& target) {
  std::shared_ptr<const QuickPasteServices> services = quick_paste_services(host);
  if (services->call_request) return services->call_request(host, method, params, target);
  const auto& handlers = host.shared->services.request_handlers;
  const auto found = handlers.find(method);
  if (found == handlers.end()) {
    return std::unexpected(Error::not_found("Unknown method: " + std::string(method)));
  }
  return found->second(host, params);
}

void show_quick_paste_error_toast(const Host& host, std::string_view message) {
  publish_toast(host, message, "error", kQuickPasteToastTitle, 3000, "bottom-center");
}

bool apply_routing_locked(const Host& host, HostState& state) {
  InputState* input = state.parts.find<InputState>();
  if (input == nullptr) return true;
  return resync_input_state(*input->shared, state, *host.shared->desktop->input, is_headless_mode(host));
}

bool routing_change_pending(HostState& state) {
  const InputState* input = state.parts.find<InputState>();
  return input != nullptr && input->shared->resync_requested.load();
}

Result<LoadedCandidates> load_quick_paste_candidates(const SharedHistoryStore& store,
                                                     const std::optional<std::vector<std::string>>& ids,
                                                     std::int32_t limit) {
  auto locked = store.lock();
  LoadedCandidates loaded;
  if (ids) {
    for (const std::string& id : *ids) {
      auto record = get_clip_record(*locked, id);
      if (!record) {
        if (record.error().kind == ErrorKind::NotFound) continue;
        return std::unexpected(record.error());
      }
      loaded.records.push_back(std::move(*record));
    }
    if (!loaded.records.empty()) {
      loaded.source = 1;
      return loaded;
    }
  }
  auto window = history_window_records(*locked, limit);
  if (!window) return std::unexpected(window.error());
  loaded.records = std::move(*window);
  loaded.source = 0;
  return loaded;
}

void open_quick_paste_session(const Host& host, const QuickPasteOpenRequest& request) {
  if (!apply_pending_input_resync(host)) return;
  const DesktopIo io = host_desktop_io(host);
  CandidateSource source;
  std::int32_t limit = 0;
  platform::Hwnd target = 0;
  SharedHistoryStore store = store_handle(*host.shared);
  std::shared_ptr<const QuickPasteServices> services;
  {
    auto locked = lock_host_state(*host.shared);
    QuickPasteState* view = quick_paste_state(*locked);
    if (view == nullptr) return;
    if (!apply_routing_locked(host, *locked) || request.generation != view->generation) return;
    SurfaceCommandState* surfaces = locked->parts.find<SurfaceCommandState>();
    if (surfaces != nullptr) {
      if (surfaces->keyboard.reset_fifo_keyboard_session) surfaces->keyboard.reset_fifo_keyboard_session();
      if (surfaces->keyboard.reset_context_menu_keyboard_queue) surfaces->keyboard.reset_context_menu_keyboard_queue();
    }
    store = locked->store;
    source = candidate_source(*locked);
    limit = locked->config.quick_paste.list_limit;
    target = request.kind == 2 ? view->paste_target_window.value_or(0) : request.target;
    if (surfaces != nullptr && is_program_window(*surfaces, io, target)) {
      const auto& front = surfaces->foreground_target;
      if (front && front->window != 0 && !is_program_window(*surfaces, io, front->window)) {
        target = front->window;
      } else {
        target = surfaces->remembered_paste_target ? surfaces->remembered_paste_target->window : 0;
      }
    }
    services = view->services;
  }

  Result<PasteTarget> check = verify_paste_target(io, target);
  auto loaded = load_quick_paste_candidates(store, source.ids, limit);
  const std::pair<bool, bool> pin_tools =
      services->pin_tools_available ? services->pin_tools_available() : std::pair<bool, bool>{false, false};
  if (!loaded) {
    if (close_quick_paste_session(host, true, true, request.generation)) {
      host_log().warn("Quick paste candidate loading failed: {}", loaded.error().to_string());
      show_quick_paste_error_toast(host, kQuickPasteLoadFailedMessage);
    }
    return;
  }
  auto [items, signatures] = build_candidate_items(loaded->records, item_services_for(host));

  platform::Hwnd overlay_window = 0;
  bool click_through = false;
  {
    auto locked = lock_host_state(*host.shared);
    QuickPasteState* view = quick_paste_state(*locked);
    InputState* input = locked->parts.find<InputState>();
    if (view == nullptr || !apply_routing_locked(host, *locked)) return;
    const std::uint64_t trigger_serial = input != nullptr ? input->trigger_serial : request.trigger_serial;
    if (view->generation != request.generation || trigger_serial != request.trigger_serial) return;
    if (loaded->source == 1 && current_fifo_generation(*locked) != source.fifo_generation) return;

    const SteadyTime now = host.shared->clock.steady_now();
    const QuickPasteConfig& config = locked->config.quick_paste;
    view->session_serial = trigger_serial;
    view->trigger_kind = request.trigger;
    view->step = request.step;
    const auto n = static_cast<std::int64_t>(loaded->records.size());
    if (n > 0) {
      std::int64_t remembered = 0;
      const auto& memory = view->selection_memory;
      if (config.remember_selection && config.selection_memory_seconds >= 1 && memory &&
          now - memory->closed_at <= std::chrono::seconds(config.selection_memory_seconds) && memory->index < n) {
        remembered = memory->index;
      }
      view->active_index = non_negative_mod(remembered + std::max(request.step, 0), n);
    } else {
      view->active_index = 0;
    }
    if (request.kind == 1) view->cursor_anchor = request.cursor;
    if (request.kind == 0) view->cursor_anchor.reset();
    view->paste_target_window = target;
    view->target_check = std::move(check);
    view->candidates = std::move(loaded->records);
    view->items_cache = std::make_shared<const json::Array>(std::move(items));
    view->items_signatures = std::move(signatures);
    view->source = loaded->source;
    view->source_fifo_generation = loaded->source == 1 ? source.fifo_generation : 0;
    note_candidate_source(*locked, loaded->source, view->source_fifo_generation);
    view->pin_tools = pin_tools;
    view->visible = true;
    SurfaceCommandState* surfaces = locked->parts.find<SurfaceCommandState>();
    if (surfaces != nullptr) {
      surfaces->flags.quick_paste_shown = true;
      surfaces->notifiers[1]->notify();
      overlay_window = surfaces->windows.quick_paste;
    }
    view->revealed = false;
    view->reveal_pending = true;
    view->armed.reset();
    view->scale = 0.0;
    view->animation_deadline = now + kQuickPasteRevealDelay;
    view->opened_at = now;
    ++view->state_revision;
    view->session_revision = view->state_revision;

    // A trigger released while the candidates loaded commits without ever
    // showing the overlay.
    if (input != nullptr) {
      QuickPasteTriggerRecord& press = input->trigger;
      if (press.phase == 1 || press.phase == 2) press.phase = 3;
      if (press.released) {
        const std::uint8_t choice = press.choice;
        press.phase = 0;
        press.released = false;
        press.choice = 0;
        view->reveal_pending = false;
        view->animation_deadline.reset();
        view->placement.reset();
        RoutedQuickPasteRequest commit;
        commit.open.kind = 2;
        commit.open.generation = view->generation;
        commit.open.trigger_serial = view->session_serial;
        commit.open.trigger = request.trigger;
        commit.open.step = request.step;
        commit.action = {QuickPasteActionCode::Commit, choice};
        commit.generation = view->generation;
        commit.trigger_serial = view->session_serial;
        commit.disarm = 0;
        input->input_command_queue.push_back(commit);
        return;
      }
      if (request.trigger < 2 && input->suppressed_presses.contains(view->session_serial)) {
        view->reveal_pending = false;
        view->animation_deadline.reset();
        view->placement.reset();
        return;
      }
    }
    place_quick_paste_overlay(host, *locked, *view);
    view->remembered_rect.reset();
    view->shown_at = now;
    if (view->placement) reset_overlay_motion(*view);
    if (surfaces != nullptr) {
      post_surface_command(*surfaces, SurfaceCommand::of(SurfaceCommandCode::ShowQuickPaste), false, now);
    }
    click_through = !(view->scale > 0.0);
    emit_quick_paste_state(host, locked);
  }
  if (click_through && overlay_window != 0 && services->set_window_click_through) {
    services->set_window_click_through(overlay_window, true);
  }
}

void handle_quick_paste_action(const Host& host, const QuickPasteAction& action) {
  if (!apply_pending_input_resync(host)) return;
  switch (action.code) {
    case QuickPasteActionCode::Commit:
      (void)commit_quick_paste(host, static_cast<std::uint8_t>(action.value));
      return;
    case QuickPasteActionCode::Cancel:
      (void)close_quick_paste_session(host, false, false, 0);
      return;
    case QuickPasteActionCode::Move:
      move_highlight(host, action.value);
      return;
    case QuickPasteActionCode::RowAction: {
      std::shared_ptr<const QuickPasteServices> services = quick_paste_services(host);
      if (services->run_highlighted_row_action) services->run_highlighted_row_action(host, action.value);
      return;
    }
    case QuickPasteActionCode::Delete:
      delete_highlighted(host);
      return;
    case QuickPasteActionCode::StartFifo:
      start_sequential_paste(host);
      return;
    case QuickPasteActionCode::CancelFifo:
      fifo_session_toast(host, "esc", false, 0);
      return;
    default:
      return;
  }
}

void reload_quick_paste_candidates(const Host& host) {
  std::optional<SteadyTime> opened_at;
  std::uint64_t generation = 0;
  CandidateSource source;
  std::int32_t limit = 0;
  SharedHistoryStore store = store_handle(*host.shared);
  {
    auto locked = lock_host_state(*host.shared);
    QuickPasteState* view = quick_paste_state(*locked);
    if (view == nullptr || !view->visible) return;
    opened_at = view->opened_at;
    generation = view->generation;
    source = candidate_source(*locked);
    limit = locked->config.quick_paste.list_limit;
  }
  auto loaded = load_quick_paste_candidates(store, source.ids, limit);
  if (!loaded) {
    if (quick_paste_session_current(host, opened_at, generation)) {
      host_log().warn("Quick paste candidate reload failed: {}", loaded.error().to_string());
      show_quick_paste_error_toast(host, kQuickPasteReloadFailedMessage);
    }
    return;
  }
  auto [items, signatures] = build_candidate_items(loaded->records, item_services_for(host));
  auto locked = lock_host_state(*host.shared);
  QuickPasteState* view = quick_paste_state(*locked);
  if (view == nullptr || !view->visible || view->opened_at != opened_at || view->generation != generation) return;
  if (loaded->source == 1 && current_fifo_generation(*locked) != source.fifo_generation) return;
  view->candidates = std::move(loaded->records);
  view->items_cache = std::make_shared<const json::Array>(std::move(items));
  view->items_signatures = std::move(signatures);
  view->source = loaded->source;
  view->source_fifo_generation = loaded->source == 1 ? source.fifo_generation : 0;
  note_candidate_source(*locked, view->source, view->source_fifo_generation);
  const auto n = static_cast<std::int32_t>(view->candidates.size());
  view->active_index = n == 0 ? 0 : std::clamp(view->active_index, 0, n - 1);
  view->armed.reset();
  ++view->state_revision;
  place_quick_paste_overlay(host, *locked, *view);
  emit_quick_paste_state(host, locked);
}

bool quick_paste_session_current(const Host& host, const std::optional<SteadyTime>& opened_at,
                                 std::uint64_t generation) {
  auto locked = lock_host_state(*host.shared);
  const QuickPasteState* view = quick_paste_state(*locked);
  return view != nullptr && view->visible && view->opened_at == opened_at && view->generation == generation;
}

std::pair<bool, platform::Hwnd> finish_quick_paste_session(const Host& host, HostState& state, bool invalidate,
                                                           bool only_if_current, std::uint64_t generation) {
  QuickPasteState* view = quick_paste_state(state);
  if (view == nullptr) return {false, 0};
  if (only_if_current && view->generation != generation) return {false, 0};
  InputState* input = state.parts.find<InputState>();
  SurfaceCommandState* surfaces = state.parts.find<SurfaceCommandState>();
  const SteadyTime now = host.shared->clock.steady_now();
  if (invalidate) {
    view->target_check.reset();
    ++view->generation;
    if (input != nullptr) {
      input->input_command_queue.clear();
      if (input->qp_armed_button) input->trigger.spent = true;
      input->suppressed_presses.clear();
    }
  }
  if (input != nullptr) input->suppressed_presses.erase(view->session_serial);

  // Selection memory.
  const QuickPasteConfig& config = state.config.quick_paste;
  const SequentialPasteState* fifo = sequential_paste_state(state);
  if (!(fifo != nullptr && fifo->active() && !fifo->fifo_ids->empty())) {
    if (!config.remember_selection || config.selection_memory_seconds < 1) {
      view->selection_memory.reset();
    } else if (!view->candidates.empty()) {
      if (view->active_index >= 0 && static_cast<std::size_t>(view->active_index) < view->candidates.size()) {
        view->selection_memory = SelectionMemory{now, view->active_index, view->session_revision};
      } else {
        view->selection_memory.reset();
      }
    }
  }

  if (input != nullptr && (invalidate || (view->session_serial == input->trigger_serial))) {
    input->fifo_active_at_press = false;
    bool held = false;
    if (view->trigger_kind == 2) {
      const QuickPasteKeyTracker& keys = input->quick_paste_keys;
      const bool has_modifiers = keys.ctrl || keys.alt || keys.shift || keys.win;
      if (!has_modifiers) {
        held = input->trigger.held_mark;
      } else {
        platform::Input& devices = *host.shared->desktop->input;
        held = (devices.async_key_state(static_cast<std::int32_t>(keys.trigger_key)) & 0x8000) != 0 ||
               modifiers_held(keys, devices);
      }
    }
    input->hotkey_held_at_close = held;
    input->trigger.hotkey_held = held;
    input->keys_down.reset();
  }

  view->visible = false;
  view->revealed = false;
  view->reveal_pending = false;
  view->cursor_anchor.reset();
  view->placement.reset();
  view->scale = 0.0;
  view->paste_target_window.reset();
  view->animation_deadline.reset();
  view->opened_at.reset();
  view->shown_at.reset();
  view->armed.reset();
  view->content_rect.reset();
  view->sequential_mode = false;
  view->candidates.clear();
  view->items_cache.reset();
  view->items_signatures.clear();
  view->remembered_rect.reset();
  view->source = 0;
  note_candidate_source(state, 0, 0);
  ++view->state_revision;
  platform::Hwnd window = 0;
  if (surfaces != nullptr) {
    surfaces->flags.quick_paste_shown = false;
    post_surface_command(*surfaces, SurfaceCommand::of(SurfaceCommandCode::HideQuickPaste), false, now);
    window = surfaces->windows.quick_paste;
  }
  return {true, window};
}

bool close_quick_paste_session(const Host& host, bool invalidate, bool only_if_current, std::uint64_t generation) {
  std::pair<bool, platform::Hwnd> closed;
  std::shared_ptr<const QuickPasteServices> services;
  {
    auto locked = lock_host_state(*host.shared);
    closed = finish_quick_paste_session(host, *locked, invalidate, only_if_current, generation);
    if (!closed.first) return false;
    services = quick_paste_state(*locked)->services;
    emit_quick_paste_state(host, locked);
  }
  if (!is_headless_mode(host) && closed.second != 0 && services->hide_overlay_window) {
    services->hide_overlay_window(closed.second);
  }
  return true;
}

}  // namespace vantrell
