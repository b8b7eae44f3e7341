#include "core/windows/host/surface_command_checks.h"

#include "core/input/input_state.h"
#include "core/windows/host/host_routes.h"
#include "core/windows/host/window_flags.h"

namespace vantrell {

namespace {

using C = SurfaceCommandCode;

int number(C code) { return static_cast<int>(code); }

bool is_key(C code) { return number(code) >= 31 && number(code) <= 40; }

// Moves a resync request the pre-check left into the input routing's own
// flag; whether the routing has a resync pending.
// Without an input routing there is nothing to bring up to date: the
// request is answered by refusing once.
bool routing_resync_pending(HostState& state) {
  const bool process_wide = window_routing_resync_flag().exchange(false);
  auto* input = state.parts.find<InputState>();
  if (input == nullptr) return process_wide;
  if (process_wide) {
    input->shared->resync_requested.store(true);
    input->shared->resync_waker.notify();
  }
  return input->shared->resync_requested.load();
}

bool targets_history_window(const SurfaceCommand& command) {
  const int code = number(command.code);
  return (code >= 31 && code <= 35) || (code >= 37 && code <= 39) ||
         (command.code == C::KeyboardToSurface && command.name == kClipboardLabel);
}

bool history_window_active(const WindowRegistry& r) { return clipboard_shown(r) && r.state.clipboard_window_active; }

bool by_label(const WindowRegistry& r, const SurfaceCommand& command) {
  if (command.name == kMainLabel) return main_shown(r);
  if (command.name == kPanelLabel) return panel_shown(r) && r.state.panel_window_active;
  if (command.name == kClipboardLabel) return history_window_active(r);
  return false;
}

bool panel_key_allowed(const WindowRegistry& r) {
  const HostWindowRegistry& w = r.windows;
  const bool popup = r.surfaces.popup.open && r.surfaces.popup.owner == kPanelLabel;
  if (w.panel_overlay_open || popup || w.native_drag_source == kPanelLabel) return false;
  if (!w.panel_focus_pending || !w.panel_has_keyboard) return false;
  return panel_shown(r) && r.state.panel_window_active;
}

// Steps 5 to 8 of the check for a command that reaches the history window's
// key rules.
bool history_key_allowed(const WindowRegistry& r, const SurfaceCommand& command) {
  const HostWindowRegistry& w = r.windows;
  const bool popup = r.surfaces.popup.open && r.surfaces.popup.owner == kClipboardLabel;
  if (r.surfaces.view_dialog_open || r.surfaces.view_overlay_open || popup ||
      w.native_drag_source == kClipboardLabel || r.surfaces.is_clipboard_editing) {
    return false;
  }
  if (command.code == C::KeyboardToSurface) return by_label(r, command);
  return history_window_active(r);
}

bool locked_precheck(const WindowRegistry& r, const SurfaceCommand& command) {
  const int code = number(command.code);
  if (command.code == C::NamedKey && (command.name == "Pin" || command.name == "Copy" || command.name == "SelectAll")) {
    if (r.windows.selection_verbs_allowed && !r.windows.selection_verbs_allowed(r.state)) return false;
  }
  const HostWindowRegistry& w = r.windows;
  if (w.no_focus_shown && targets_history_window(command)) {
    if (w.key_routing_mode == 2) return false;
    if (w.key_routing_mode == 1) {
      const bool number_key = command.code == C::DigitKey && r.state.config.clip.using_number_key_to_paste &&
                              !w.query_active && is_clipboard_route(w.clipboard_route);
      if (command.code == C::EscapeKey || number_key) return history_key_allowed(r, command);
      return false;
    }
  } else if (w.no_focus_shown) {
    if (command.code == C::PanelKey) return panel_key_allowed(r);
    if (command.code == C::KeyboardToSurface) return by_label(r, command);
    if (code < 31 || code > 40) return true;
  }
  if (is_clipboard_key(command.code)) return history_key_allowed(r, command);
  if (command.code == C::KeyboardToClipboard) return history_window_active(r);
  if (command.code == C::KeyboardToSurface) return by_label(r, command);
  if (command.code == C::PanelKey) return panel_key_allowed(r);
  return true;
}

// Step 1 of the pre-check: the input routing is brought up to date without
// waiting for the lock.
bool routing_lets_keys_through(const Host& host) {
  auto state = try_lock_host_state(*host.shared);
  if (!state) {
    window_routing_resync_flag().store(true);
    WindowLockContention& contention = window_lock_contention();
    contention.failed_attempts.fetch_add(1);
    if (auto holder = host.shared->lock.holder()) {
      if (holder->held_for_us >= contention.longest_hold_us.load()) {
        contention.longest_hold_us.store(holder->held_for_us);
        contention.longest_site.store(holder->site);
      }
    }
    return false;
  }
  return !routing_resync_pending(**state);
}

bool applies_with(const Host& host, const TakenSurfaceCommand& taken, bool allowed) {
  const bool key = is_key(taken.entry.command.code);
  if (key && window_routing_resync_flag().load()) {
    auto state = lock_host_state(*host.shared);
    (void)routing_resync_pending(*state);
    return false;
  }
  if (!window_action_precheck(host, taken)) return false;
  auto state = lock_host_state(*host.shared);
  if (key && routing_resync_pending(*state)) return false;
  auto r = window_registry(*state);
  if (!r) return false;
  if (!command_targets_current_surface(r->surfaces, taken)) return false;
  if (!allowed) return true;
  const C code = taken.entry.command.code;
  if (!window_flag_holds(*r, static_cast<std::uint8_t>(code))) return false;
  if (taken.entry.stamp) {
    if (code == C::ShowClipboard) {
      if (*taken.entry.stamp != r->surfaces.clipboard_post_generation) return false;
    } else if (code == C::ShowMain) {
      if (*taken.entry.stamp != r->surfaces.main_post_generation) return false;
    } else {
      return false;
    }
  }
  if (is_clipboard_window_command(code)) ++state_generation(*r);
  return true;
}

}  // namespace

WindowLockContention& window_lock_contention() {
  static WindowLockContention contention;
  return contention;
}

std::atomic<bool>& window_routing_resync_flag() {
  static std::atomic<bool> flag{false};
  return flag;
}

std::shared_ptr<Notifier> surface_command_notifier(const Host& host) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  return r ? r->surfaces.notifiers[0] : std::make_shared<Notifier>();
}

void post_window_event(const Host& host, SurfaceCommand command) {
  const SteadyTime now = host.shared->clock.steady_now();
  auto state = lock_host_state(*host.shared);
  if (auto r = window_registry(*state)) post_window_command(*r, std::move(command), false, now);
}

std::optional<TakenSurfaceCommand> next_surface_command(const Host& host) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r) return std::nullopt;
  return take_surface_command(r->surfaces);
}

bool window_action_precheck(const Host& host, const TakenSurfaceCommand& taken) {
  const SurfaceCommand& command = taken.entry.command;
  if (is_clipboard_key(command.code) && command.code != C::FocusSearch) {
    if (!routing_lets_keys_through(host)) return false;
  }
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  return r && locked_precheck(*r, command);
}

bool window_action_applies(const Host& host, const TakenSurfaceCommand& command) {
  return applies_with(host, command, false);
}

bool window_action_allowed(const Host& host, const TakenSurfaceCommand& command) {
  return applies_with(host, command, true);
}

bool window_flag_matches_id(const Host& host, const TakenSurfaceCommand& taken) {
  const C code = taken.entry.command.code;
  if (!taken.entry.stamp || (code != C::ShowClipboard && code != C::ShowMain)) return false;
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r || !window_flag_holds(*r, static_cast<std::uint8_t>(code))) return false;
  const std::uint64_t current =
      code == C::ShowClipboard ? r->surfaces.clipboard_post_generation : r->surfaces.main_post_generation;
  return *taken.entry.stamp == current;
}

}  // namespace vantrell
