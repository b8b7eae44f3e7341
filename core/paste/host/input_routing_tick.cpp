#include "core/paste/host/input_routing_tick.h"

#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/host/runtime_modes.h"
#include "core/input/hook_report.h"
#include "core/input/hooks.h"
#include "core/input/input_state.h"
#include "core/paste/host/input_companion_cache.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/paste_session_state.h"
#include "core/paste/host/quick_paste_session.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/paste/host/quick_paste_view.h"
#include "core/paste/host/repeated_v_gesture.h"
#include "core/paste/host/sequential_paste_cancel.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/paste/paste_input.h"

namespace vantrell {
namespace {

constexpr auto kBusyTickInterval = std::chrono::milliseconds(15);
constexpr auto kIdleWait = std::chrono::milliseconds(50);

log::Logger& host_log() { return log::target("vantrell_core::host"); }

// Releases the host's tick guard on every way out of a tick.
class TickGuard {
 public:
  explicit TickGuard(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {
    held_ = flag_ && !flag_->exchange(true);
  }
  ~TickGuard() {
    if (held_) flag_->store(false);
  }
  TickGuard(const TickGuard&) = delete;
  TickGuard& operator=(const TickGuard&) = delete;
  bool held() const { return held_; }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
  bool held_ = false;
};

void remove_pending_menu_sessions(const Host& host) {
  std::vector<std::string> sessions;
  std::shared_ptr<const QuickPasteServices> services;
  {
    auto locked = lock_host_state(*host.shared);
    if (InputState* input = locked->parts.find<InputState>()) sessions = std::exchange(input->pending_menu_removals, {});
    if (QuickPasteState* view = quick_paste_state(*locked)) services = view->services;
  }
  if (!services || !services->remove_menu_session) return;
  for (const std::string& id : sessions) services->remove_menu_session(host, id);
}

void run_routed_actions(const Host& host) {
  while (true) {
    RoutedQuickPasteRequest entry;
    {
      auto locked = lock_host_state(*host.shared);
      (void)apply_routing_locked(host, *locked);
      InputState* input = locked->parts.find<InputState>();
      if (input == nullptr || input->input_command_queue.empty()) return;
      entry = input->input_command_queue.front();
      input->input_command_queue.pop_front();
    }
    if (entry.action.code == QuickPasteActionCode::CancelFifo) {
      fifo_session_toast(host, "esc", true, entry.fifo_generation);
      continue;
    }
    if (!apply_pending_input_resync(host)) return;
    std::uint64_t generation = 0;
    {
      auto locked = lock_host_state(*host.shared);
      if (const QuickPasteState* view = quick_paste_state(*locked)) generation = view->generation;
    }
    if (!apply_pending_input_resync(host)) continue;
    if (entry.generation != generation) continue;
    if (entry.action.code == QuickPasteActionCode::Open) {
      disarm_quick_paste_shortcut_menu(host, entry);
      open_quick_paste_session(host, entry.open);
      continue;
    }
    bool current = false;
    {
      auto locked = lock_host_state(*host.shared);
      if (const QuickPasteState* view = quick_paste_state(*locked)) {
        current = view->session_serial == entry.trigger_serial;
      }
    }
    if (!current) continue;
    disarm_quick_paste_shortcut_menu(host, entry);
    handle_quick_paste_action(host, entry.action);
  }
}

// Whether the overlay was closed for having been open too long.
bool close_timed_out_overlay(const Host& host) {
  {
    auto locked = lock_host_state(*host.shared);
    const QuickPasteState* view = quick_paste_state(*locked);
    if (view == nullptr || !view->visible || !view->opened_at) return false;
    if (host.shared->clock.steady_now() - *view->opened_at < kQuickPasteOverlayTimeout) return false;
  }
  (void)close_quick_paste_session(host, true, false, 0);
  return true;
}

void reveal_pending_overlay(const Host& host) {
  platform::Hwnd window = 0;
  std::shared_ptr<const QuickPasteServices> services;
  {
    auto locked = lock_host_state(*host.shared);
    QuickPasteState* view = quick_paste_state(*locked);
    const SteadyTime now = host.shared->clock.steady_now();
    if (view == nullptr || !view->visible || !view->reveal_pending || !view->animation_deadline ||
        now < *view->animation_deadline) {
      return;
    }
    reset_overlay_motion(*view);
    if (SurfaceCommandState* surfaces = locked->parts.find<SurfaceCommandState>()) {
      post_surface_command(*surfaces, SurfaceCommand::of(SurfaceCommandCode::ShowQuickPaste), false, now);
      window = surfaces->windows.quick_paste;
    }
    services = view->services;
  }
  // The overlay takes mouse input again.
  if (!is_headless_mode(host) && window != 0 && services->set_window_click_through) {
    services->set_window_click_through(window, false);
  }
}

void commit_on_alt_release(const Host& host) {
  if (is_headless_mode(host)) return;
  QuickPasteAction action;
  {
    auto locked = lock_host_state(*host.shared);
    const QuickPasteState* view = quick_paste_state(*locked);
    InputState* input = locked->parts.find<InputState>();
    if (view == nullptr || input == nullptr || view->trigger_kind != 2) return;
    const bool held = modifiers_held(input->quick_paste_keys, *host.shared->desktop->input);
    AltChordRecord& chord = input->alt_chord;
    if (chord.any_modifier() && chord.phase == 3 && chord.key_seen && !held) {
      action = {QuickPasteActionCode::Commit, chord.choice};
      chord.phase = 0;
      chord.leading = false;
      chord.key_seen = false;
      chord.choice = 0;
    }
  }
  handle_quick_paste_action(host, action);
}

}  // namespace

bool run_input_routing_tick(const Host& host) {
  std::shared_ptr<std::atomic<bool>> flag;
  {
    auto locked = lock_host_state(*host.shared);
    if (const QuickPasteState* view = quick_paste_state(*locked)) flag = view->tick_guard;
  }
  if (!flag) return false;
  TickGuard guard(std::move(flag));
  if (!guard.held()) return false;

  (void)apply_pending_input_resync(host);
  remove_pending_menu_sessions(host);
  (void)apply_pending_input_resync(host);
  run_routed_actions(host);
  if (!close_timed_out_overlay(host)) {
    reveal_pending_overlay(host);
    commit_on_alt_release(host);
  }
  (void)apply_pending_input_resync(host);
  take_repeated_v_gesture(host);
  if (!is_headless_mode(host)) refresh_input_companion_cache(host);
  report_input_gaps(host);
  return true;
}

bool input_routing_pending(const Host& host) {
  const bool headless = is_headless_mode(host);
  auto guard = try_lock_host_state(*host.shared);
  if (!guard) return true;
  HostStateGuard& locked = *guard;
  InputState* input = locked->parts.find<InputState>();
  if (input != nullptr) {
    if (input->shared->resync_requested.load()) return true;
    if (hook_report_due(input->shared->stats, host.shared->clock)) return true;
  }
  if (const QuickPasteState* view = quick_paste_state(*locked); view != nullptr && view->visible) return true;
  if (!headless) {
    if (const SurfaceCommandState* surfaces = locked->parts.find<SurfaceCommandState>()) {
      if (surfaces->flags.clipboard_shown && surfaces->flags.clipboard_keyboard_target) return true;
      if (surfaces->flags.panel_shown && locked->panel_window_active) return true;
    }
    if (const SequentialPasteState* fifo = sequential_paste_state(*locked);
        fifo != nullptr && fifo->active() && !fifo->fifo_ids->empty()) {
      return true;
    }
  }
  if (input == nullptr) return false;
  return !input->pending_menu_removals.empty() || !input->input_command_queue.empty() ||
         input->pending_type_trigger.has_value();
}

void disarm_quick_paste_shortcut_menu(const Host& host, const RoutedQuickPasteRequest& request) {
  if (!apply_pending_input_resync(host) || request.disarm != 1) return;
  platform::Hwnd target = request.open.target;
  {
    auto locked = lock_host_state(*host.shared);
    const InputState* input = locked->parts.find<InputState>();
    if (input == nullptr || !modifiers_held(input->quick_paste_keys, *host.shared->desktop->input)) return;
    if (request.open.kind == 2) {
      const QuickPasteState* view = quick_paste_state(*locked);
      target = view != nullptr ? view->paste_target_window.value_or(0) : 0;
    }
  }
  const Status result = run_native_input_job(
      host, [h = clone_host_handle(host), target]() { return default_shortcut_menu_disarm(h, target); });
  if (!result) host_log().debug("Quick paste shortcut menu disarm skipped error={}", result.error().message);
}

Status default_shortcut_menu_disarm(const Host& host, platform::Hwnd target) {
  {
    auto locked = lock_host_state(*host.shared);
    if (routing_change_pending(*locked)) {
      return fail(Error::other("便捷粘贴输入会话已失效，已停止粘贴。"));
    }
  }
  const DesktopIo io = host_desktop_io(host);
  VANTRELL_ASSIGN_OR_RETURN(const PasteTarget verified, verify_paste_target(io, target));
  VANTRELL_TRY(verify_foreground_target(io, verified));
  return release_menu_modifiers(io);
}

void run_input_routing_loop(const Host& host, std::shared_ptr<std::atomic<bool>> stop) {
  std::shared_ptr<InputShared> input;
  {
    auto locked = lock_host_state(*host.shared);
    if (const InputState* state = locked->parts.find<InputState>()) input = state->shared;
  }
  Notifier fallback;
  Notifier& waker = input ? input->resync_waker : fallback;
  Clock& clock = host.shared->clock;
  while (!stop->load()) {
    if (input_routing_pending(host)) {
      (void)run_input_routing_tick(host);
      (void)waker.wait_until(clock, clock.steady_now() + kBusyTickInterval);
    } else {
      (void)waker.wait_until(clock, clock.steady_now() + kIdleWait);
    }
  }
}

}  // namespace vantrell
