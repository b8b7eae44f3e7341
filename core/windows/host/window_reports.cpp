#include "core/windows/host/window_reports.h"

#include "core/windows/caption_subclass.h"
#include "core/windows/host/clipboard_window_show.h"
#include "core/windows/host/hide_policy_input.h"
#include "core/windows/host/host_window_registry.h"

namespace vantrell {

namespace {

using C = SurfaceCommandCode;

template <class F>
void change_registry(const Host& host, F&& f) {
  auto state = lock_host_state(*host.shared);
  if (auto r = window_registry(*state)) f(*r);
}

}  // namespace

void set_clipboard_window_handle(const Host& host, platform::Hwnd window) {
  change_registry(host, [&](WindowRegistry& r) {
    if (window != r.surfaces.windows.clipboard) {
      end_fifo_keyboard_session(r);
      reset_context_menu_queue(r);
    }
    r.surfaces.windows.clipboard = window;
    r.windows.no_focus_changed = true;
    if (r.surfaces.keyboard.idle_clipboard_routing) r.surfaces.keyboard.idle_clipboard_routing();
  });
}

void ui_window_activation_changed(const Host& host, bool active) {
  const SteadyTime now = host.shared->clock.steady_now();
  auto state = lock_host_state(*host.shared);
  state->clipboard_window_active = active;
  if (active) return;
  if (auto r = window_registry(*state)) {
    renew_input_session(*r, now);
    invalidate_focus_commands(*r, kClipboardLabel);
  }
}

void report_window_activation(const Host& host, platform::Hwnd window, std::uint64_t show_generation, bool active) {
  const std::int64_t now_ms = host.shared->clock.now_unix_ms();
  const SteadyTime now = host.shared->clock.steady_now();
  const auto current = [&](const WindowRegistry& r) {
    return clipboard_shown(r) && window == r.surfaces.windows.clipboard &&
           show_generation == r.windows.clipboard_show_generation;
  };
  const std::optional<bool> reported = window != 0 ? subclassed_window_active(window) : std::nullopt;
  HidePolicyInput input;
  std::function<HidePolicyVerdict(const HidePolicyInput&, std::uint8_t, std::int64_t)> policy;
  {
    auto state = lock_host_state(*host.shared);
    auto r = window_registry(*state);
    if (!r || !current(*r)) return;
    HostWindowRegistry& w = r->windows;
    if (active) {
      w.assumed_active = true;
      if (reported.value_or(true)) w.activation_mark = false;
      return;
    }
    w.assumed_active = false;
    input = hide_policy_input_locked(*r);
    policy = w.hide_policy;
  }
  const HidePolicyVerdict verdict = policy ? policy(input, kTriggerDeactivated, now_ms) : HidePolicyVerdict{};
  change_registry(host, [&](WindowRegistry& r) {
    if (!current(r)) return;
    if (no_focus_mode(r) && r.windows.fake_focus && reported != true) r.windows.activation_mark = true;
    apply_window_state_event(r, verdict, kTriggerDeactivated, now_ms, now);
  });
}

void report_pointer_over(const Host& host, bool over) {
  const SteadyTime now = host.shared->clock.steady_now();
  change_registry(host, [&](WindowRegistry& r) {
    HostWindowRegistry& w = r.windows;
    if (over || !w.pointer_over) w.pointer_over = over;
    if (over) {
      if (clipboard_shown(r) && clipboard_edge_hidden(r) && !clipboard_folded(r) && !clipboard_layout_busy(r)) {
        r.surfaces.flags.clipboard_edge_hidden = false;
        post_window_command(r, SurfaceCommand::of(C::EdgeRestoreClipboard), false, now);
      }
      return;
    }
    if (w.pointer_over) {
      if (w.no_focus_shown && !w.fake_focus) drop_key_commands(r);
      w.pointer_over = false;
    }
  });
}

void report_panel_activation(const Host& host, bool active) {
  auto state = lock_host_state(*host.shared);
  state->panel_window_active = active;
  if (active) return;
  if (auto r = window_registry(*state)) invalidate_focus_commands(*r, kPanelLabel);
}

void set_surface_visible_flag(const Host& host, bool attached) {
  change_registry(host, [&](WindowRegistry& r) {
    r.windows.native_ui_attached = attached;
    if (attached) return;
    reset_menu_keyboard_session(r.windows.menu_keyboard);
    end_fifo_keyboard_session(r);
    reset_context_menu_queue(r);
  });
}

}  // namespace vantrell
