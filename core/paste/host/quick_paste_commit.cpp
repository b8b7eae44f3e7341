#include "core/paste/host/quick_paste_commit.h"

#include <optional>

#include "core/base/log.h"
#include "core/host/host_helpers.h"
#include "core/host/runtime_modes.h"
#include "core/input/input_state.h"
#include "core/paste/host/modifier_wait.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/paste_road.h"
#include "core/paste/host/paste_session_state.h"
#include "core/paste/host/quick_paste_session.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/paste/host/quick_paste_view.h"
#include "core/paste/host/sequential_paste_session.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/paste/host/usage_recording.h"
#include "core/paste/paste_input.h"

namespace vantrell {
namespace {

log::Logger& host_log() { return log::target("vantrell_core::host"); }

Error text_error(std::string_view text) { return Error::other(std::string(text)); }

// What the commit takes from the overlay before closing it.
struct CommitSnapshot {
  std::optional<ClipRecord> record;
  std::optional<ArmedQuickPasteAction> armed;
  bool alt_menu = false;
  std::int32_t source = 0;
  std::uint64_t fifo_generation = 0;
  bool sequential_mode = false;
  std::int32_t next_index = 0;
  std::int32_t session_revision = 0;
  std::uint64_t generation = 0;
  std::optional<Result<PasteTarget>> target_check;
  platform::Hwnd target_window = 0;
  std::uint64_t session_serial = 0;
  std::uint64_t trigger_serial = 0;
  platform::Hwnd overlay_window = 0;
};

Status run_commit(const Host& host, const CommitSnapshot& taken, std::uint8_t choice,
                  const QuickPasteServices& services) {
  const DesktopIo io = host_desktop_io(host);
  if (taken.sequential_mode && choice == 0 && !taken.armed) return {};
  VANTRELL_TRY(ensure_paste_session_current(host, taken.source == 1, taken.fifo_generation));
  if (!taken.record) return {};

  if (taken.armed) {
    if (!services.run_native_action) return {};
    NativeQuickPasteActionCall call{*taken.armed,
                                    *taken.record,
                                    taken.target_check && *taken.target_check ? std::optional(**taken.target_check)
                                                                              : std::nullopt,
                                    taken.source,
                                    taken.fifo_generation,
                                    taken.session_revision,
                                    taken.generation,
                                    taken.trigger_serial};
    VANTRELL_TRY(services.run_native_action(host, call));
    if (taken.armed->kind == "simulate" && taken.source != 1) {
      remember_next_selection(host, taken.session_revision, taken.generation, taken.next_index);
    }
    return {};
  }

  // The target verified when the session opened (again now in headless mode).
  std::optional<PasteTarget> target;
  if (io.headless()) {
    if (auto again = verify_paste_target(io, taken.target_window)) target = *again;
  } else if (taken.target_check && *taken.target_check) {
    target = **taken.target_check;
  }
  if (!target) return fail(text_error(kQuickPasteTargetMissingMessage));

  auto session = new_quick_paste_input_session(host, taken.session_revision, taken.generation, taken.session_serial,
                                               taken.trigger_serial, taken.overlay_window, taken.source,
                                               taken.fifo_generation);
  VANTRELL_TRY(check_quick_paste_input_session(*session));
  if (services.apply_dismiss_behavior_after_paste) services.apply_dismiss_behavior_after_paste(host);
  VANTRELL_TRY(run_native_input_job(host, [session, target = *target, alt = taken.alt_menu]() {
    return quick_paste_paste_guard(session, target, alt);
  }));

  PasteRequest request = services.paste_request ? services.paste_request(host) : PasteRequest{};
  request.target = *target;
  auto prepared = store_lookup_record(*host.shared, *taken.record);
  if (!prepared) return fail(text_error(prepared.error()));
  Status pasted = services.paste_record_with_guard
                      ? services.paste_record_with_guard(host, *prepared, request, *target, session)
                      : check_quick_paste_input_session(*session);
  if (pasted && !services.paste_record_with_guard) pasted = paste_record_into_target(host, request, *prepared);
  if (!pasted) return fail(text_error(quick_paste_paste_error_text(pasted.error().message)));

  record_clip_usage(host, prepared->id);
  if (taken.source == 1) {
    advance_fifo_session(host, prepared->id, taken.fifo_generation);
  } else {
    remember_next_selection(host, taken.session_revision, taken.generation, taken.next_index);
  }
  if (choice != 0) {
    Status entered = run_native_input_job(host, [session, target = *target]() {
      return send_enter_after_paste(session, target);
    });
    if (!entered) return fail(text_error(quick_paste_enter_error_text(entered.error().message)));
  }
  return {};
}

}  // namespace

bool is_silent_session_expiry(std::string_view text) {
  return text == kPasteSessionExpiredMessage || text == kQuickPasteSessionExpiredMessage ||
         text == kQuickPasteInputExpiredMessage;
}

bool commit_quick_paste(const Host& host, std::uint8_t choice) {
  CommitSnapshot taken;
  Status result;
  std::shared_ptr<const QuickPasteServices> services;
  bool closed = false;
  {
    auto locked = lock_host_state(*host.shared);
    QuickPasteState* view = quick_paste_state(*locked);
    if (view == nullptr || view->commit_running || !view->visible) return false;
    view->commit_running = true;
    SequentialPasteState* fifo = sequential_paste_state(*locked);
    if (fifo != nullptr) ++fifo->quick_paste_commits_running;
    services = view->services;
    const std::uint64_t current_fifo = fifo != nullptr ? fifo->fifo_generation : 0;
    if (view->source == 1 && view->source_fifo_generation != current_fifo) {
      result = fail(text_error(kPasteSessionExpiredMessage));
    } else {
      const auto n = static_cast<std::int32_t>(view->candidates.size());
      if (view->active_index >= 0 && view->active_index < n) {
        taken.record = view->candidates[static_cast<std::size_t>(view->active_index)];
      }
      if (view->armed && taken.record && view->armed->item_id == taken.record->id) taken.armed = view->armed;
      const InputState* input = locked->parts.find<InputState>();
      taken.alt_menu = view->trigger_kind == 2 && input != nullptr && input->quick_paste_keys.alt;
      taken.source = view->source;
      taken.fifo_generation = view->source_fifo_generation;
      taken.sequential_mode = view->sequential_mode;
      taken.next_index = (view->active_index + 1) % std::max(n, 1);
      taken.session_revision = view->session_revision;
      taken.generation = view->generation;
      taken.target_check = view->target_check;
      taken.target_window = view->paste_target_window.value_or(0);
      taken.session_serial = view->session_serial;
      taken.trigger_serial = input != nullptr ? input->trigger_serial : view->session_serial;
      const auto finished = finish_quick_paste_session(host, *locked, false, false, 0);
      taken.overlay_window = finished.second;
      closed = true;
      emit_quick_paste_state(host, locked);
    }
  }
  if (closed) {
    if (!is_headless_mode(host) && taken.overlay_window != 0 && services->hide_overlay_window) {
      services->hide_overlay_window(taken.overlay_window);
    }
    result = run_commit(host, taken, choice, *services);
  }
  {
    auto locked = lock_host_state(*host.shared);
    if (QuickPasteState* view = quick_paste_state(*locked)) view->commit_running = false;
    if (SequentialPasteState* fifo = sequential_paste_state(*locked)) --fifo->quick_paste_commits_running;
  }
  if (!result && !is_silent_session_expiry(result.error().message)) {
    host_log().warn("Quick paste commit failed: {}", result.error().message);
    show_quick_paste_error_toast(host, result.error().message);
  }
  return true;
}

std::shared_ptr<QuickPasteInputSession> new_quick_paste_input_session(const Host& host, std::int32_t session_revision,
                                                                      std::uint64_t generation,
                                                                      std::uint64_t session_serial,
                                                                      std::uint64_t trigger_serial,
                                                                      platform::Hwnd overlay_window,
                                                                      std::int32_t source,
                                                                      std::uint64_t fifo_generation) {
  auto session = std::make_shared<QuickPasteInputSession>();
  session->host = clone_host_handle(host);
  session->source = source;
  session->fifo_generation = fifo_generation;
  session->overlay_window = overlay_window;
  session->generation = generation;
  session->session_serial = session_serial;
  session->trigger_serial = trigger_serial;
  session->session_revision = session_revision;
  return session;
}

Status check_quick_paste_input_session(const QuickPasteInputSession& session) {
  auto locked = lock_host_state(*session.host.shared);
  if (routing_change_pending(*locked)) return fail(text_error(kQuickPasteInputExpiredMessage));
  const QuickPasteState* view = quick_paste_state(*locked);
  const SurfaceCommandState* surfaces = locked->parts.find<SurfaceCommandState>();
  const InputState* input = locked->parts.find<InputState>();
  const platform::Hwnd overlay = surfaces != nullptr ? surfaces->windows.quick_paste : 0;
  const std::uint64_t trigger_serial = input != nullptr ? input->trigger_serial : session.trigger_serial;
  const bool current = view != nullptr && overlay == session.overlay_window &&
                       view->session_revision == session.session_revision && view->generation == session.generation &&
                       view->session_serial == session.session_serial && trigger_serial == session.trigger_serial;
  if (!current) return fail(text_error(kQuickPasteInputExpiredMessage));
  if (session.source == 1) {
    const SequentialPasteState* fifo = sequential_paste_state(*locked);
    if (fifo == nullptr || fifo->fifo_generation != session.fifo_generation) {
      return fail(text_error(kPasteSessionExpiredMessage));
    }
  }
  return {};
}

Status quick_paste_paste_guard(const std::shared_ptr<QuickPasteInputSession>& session, const PasteTarget& target,
                               bool cancel_menu) {
  const DesktopIo io = host_desktop_io(session->host);
  const auto check = [&]() -> Status {
    VANTRELL_TRY(check_quick_paste_input_session(*session));
    VANTRELL_TRY(verify_paste_target_focus(io, target.window, target.process_id));
    return {};
  };
  VANTRELL_TRY(check());
  VANTRELL_TRY(wait_modifiers_released(io, check));
  VANTRELL_TRY(check_quick_paste_input_session(*session));
  if (cancel_menu) VANTRELL_TRY(cancel_target_alt_menu(io, target.window, target.process_id));
  return check_quick_paste_input_session(*session);
}

Status send_enter_after_paste(const std::shared_ptr<QuickPasteInputSession>& session, const PasteTarget& target) {
  const DesktopIo io = host_desktop_io(session->host);
  VANTRELL_TRY(check_quick_paste_input_session(*session));
  if (io.headless()) return {};
  VANTRELL_TRY(check_quick_paste_input_session(*session));
  VANTRELL_TRY(verify_paste_target_focus(io, target.window, target.process_id));
  io.clock.sleep_for(std::chrono::milliseconds(30));
  VANTRELL_TRY(check_quick_paste_input_session(*session));
  VANTRELL_TRY(verify_paste_target_focus(io, target.window, target.process_id));
  return send_enter_key(io);
}

std::string quick_paste_paste_error_text(std::string_view error) {
  if (error == kPasteSessionExpiredMessage || error == kQuickPasteInputExpiredMessage) return std::string(error);
  return "粘贴失败：" + std::string(error);
}

std::string quick_paste_enter_error_text(std::string_view error) {
  if (error == kPasteSessionExpiredMessage || error == kQuickPasteInputExpiredMessage) return std::string(error);
  return "粘贴已完成，但追加回车失败：" + std::string(error);
}

void remember_next_selection(const Host& host, std::int32_t session_revision, std::uint64_t generation,
                             std::int32_t next_index) {
  auto locked = lock_host_state(*host.shared);
  QuickPasteState* view = quick_paste_state(*locked);
  if (view == nullptr) return;
  const QuickPasteConfig& config = locked->config.quick_paste;
  if (view->session_revision != session_revision || view->generation != generation) return;
  if (!config.remember_selection || config.selection_memory_seconds <= 0) return;
  if (!view->selection_memory || view->selection_memory->session_revision != session_revision) return;
  view->selection_memory->index = next_index;
  view->selection_memory->closed_at = host.shared->clock.steady_now();
}

}  // namespace vantrell
