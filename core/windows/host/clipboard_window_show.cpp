#include "core/windows/host/clipboard_window_show.h"

#include "core/base/log.h"
#include "core/clipboard_formats/window_process.h"
#include "core/input/active_window.h"
#include "core/paste/host/sequential_paste_cancel.h"
#include "core/paste/host/surface_dismissal.h"
#include "core/windows/host/hide_policy_input.h"
#include "platform/input.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

using C = SurfaceCommandCode;

constexpr std::int64_t kSettleMs = 800;
constexpr std::int32_t kVkCapital = 0x14;

template <class F>
void change_registry(const Host& host, F&& f) {
  auto state = lock_host_state(*host.shared);
  if (auto r = window_registry(*state)) f(*r);
}

ForegroundHistory foreground_history() {
  ActiveWindowTracker& tracker = active_window_tracker();
  return ForegroundHistory{tracker.last_event_window().value_or(0), tracker.foreground_event_history()};
}

// The window in front as the paste target, noted with the foreground
// tracker; 0 when there is none or it never activates.
platform::Hwnd resolved_foreground(const Host& host) {
  const platform::Desktop& desktop = *host.shared->desktop;
  const platform::Hwnd front = desktop.windows->foreground_window();
  if (front == 0) return 0;
  const auto ex_style = static_cast<std::uint64_t>(desktop.windows->get_window_long(front, platform::kGwlExStyle));
  if ((ex_style & platform::kWsExNoActivate) != 0) return 0;
  const platform::Hwnd resolved =
      resolve_target_window(*desktop.windows, *desktop.processes, front, foreground_history);
  if (resolved != 0) {
    change_registry(host, [&](WindowRegistry& r) { r.windows.last_foreground_window = resolved; });
  }
  return resolved;
}

// A window of this process, or one whose root owner is the history window.
bool is_own_window(const Host& host, platform::Hwnd clipboard_window, platform::Hwnd target) {
  platform::WindowSystem& windows = *host.shared->desktop->windows;
  if (!windows.is_window(target)) return false;
  if (windows.window_thread_process(target).process_id == host.shared->desktop->processes->current_process_id()) {
    return true;
  }
  return clipboard_window != 0 && windows.ancestor(target, platform::kGaRootOwner) == clipboard_window;
}

void remember_paste_target(const Host& host, platform::Hwnd target) {
  platform::Hwnd clipboard_window = 0;
  change_registry(host, [&](WindowRegistry& r) { clipboard_window = r.surfaces.windows.clipboard; });
  if (is_own_window(host, clipboard_window, target)) return;
  change_registry(host, [&](WindowRegistry& r) { r.windows.paste_target_window = target; });
  remember_foreground_window(target);
  log::target("vantrell_core::host").info("Remembered paste target before show: {}", target);
}

void ask_hide_policy(const Host& host, std::uint8_t trigger) {
  const std::int64_t now_ms = host.shared->clock.now_unix_ms();
  const SteadyTime now = host.shared->clock.steady_now();
  std::optional<HidePolicyVerdict> verdict;
  {
    auto state = lock_host_state(*host.shared);
    auto r = window_registry(*state);
    if (!r || !r->windows.hide_policy) return;
    const HidePolicyInput input = hide_policy_input_locked(*r);
    auto policy = r->windows.hide_policy;
    state.unlock();
    verdict = policy(input, trigger, now_ms);
  }
  change_registry(host, [&](WindowRegistry& r) { apply_window_state_event(r, *verdict, trigger, now_ms, now); });
}

// The facts a hidden window keeps: not active, no fake focus, keys routed
// nowhere.
void clear_hidden_window_facts(WindowRegistry& r) {
  HostWindowRegistry& w = r.windows;
  r.surfaces.flags.clipboard_shown = false;
  r.surfaces.flags.clipboard_edge_hidden = false;
  w.assumed_active = false;
  end_fifo_keyboard_session(r);
  reset_context_menu_queue(r);
  w.activation_mark = false;
  w.key_routing_mode = 2;
  w.fake_focus = false;
  w.no_focus_shown = false;
  w.caps_at_show = false;
}

void hide_facts(WindowRegistry& r, SteadyTime now) {
  invalidate_focus_commands(r, kClipboardLabel);
  invalidate_show_commands(r, kClipboardLabel);
  clear_hidden_window_facts(r);
  post_window_command(r, SurfaceCommand::of(C::HideClipboard), false, now);
  r.windows.no_focus_changed = true;
}

// Whether the window may start or keep an edge transition; the reason it
// may not when that cancels a tuck.
struct EdgeConditions {
  bool hold = false;
  bool layout_busy = false;
};

EdgeConditions edge_conditions(const WindowRegistry& r, bool expected) {
  const bool layout_busy = clipboard_layout_busy(r);
  const bool popup = r.surfaces.popup.open && r.surfaces.popup.owner == kClipboardLabel;
  const bool hold = clipboard_shown(r) && !clipboard_folded(r) && clipboard_edge_hidden(r) == expected &&
                    !layout_busy && !popup;
  return {hold, layout_busy};
}

}  // namespace

void show_clipboard_window(const Host& host, bool only_if_shown, bool use_target, platform::Hwnd target) {
  Clock& clock = host.shared->clock;
  if (only_if_shown) {
    bool shown = false;
    change_registry(host, [&](WindowRegistry& r) { shown = clipboard_shown(r); });
    if (!shown) {
      change_registry(host, [&](WindowRegistry& r) {
        r.surfaces.flags.clipboard_folded = false;
        r.windows.settle_deadline_ms = clock.now_unix_ms() + kSettleMs;
      });
      return;
    }
  }
  if (!windows_headless(host)) {
    const platform::Hwnd front = resolved_foreground(host);
    const platform::Hwnd chosen = use_target && target != 0 ? target : front;
    if (chosen != 0) remember_paste_target(host, chosen);
  }
  fifo_session_toast(host, "host-window", false, 0);
  change_registry(host, [&](WindowRegistry& r) {
    renew_input_session(r, clock.steady_now());
    ++r.windows.clipboard_show_generation;
    r.surfaces.flags.clipboard_shown = true;
    r.surfaces.flags.clipboard_edge_hidden = false;
    r.surfaces.flags.clipboard_folded = false;
    r.windows.settle_deadline_ms = clock.now_unix_ms() + kSettleMs;
    post_window_command(r, SurfaceCommand::of(C::ShowClipboard), !only_if_shown, clock.steady_now());
  });
  apply_no_focus_on_show(host);
  ask_hide_policy(host, kTriggerShown);
}

bool toggle_clipboard_window(const Host& host, bool fold_instead, bool only_if_shown, bool use_target,
                             platform::Hwnd target) {
  bool shown = false;
  bool folded = false;
  bool fake_focus = false;
  bool active = false;
  bool fold = fold_instead;
  change_registry(host, [&](WindowRegistry& r) {
    shown = clipboard_shown(r);
    folded = clipboard_folded(r);
    fake_focus = r.windows.fake_focus;
    active = clipboard_window_active(r);
    fold = fold || dismiss_behavior_code(r) == 1;
  });
  if (!shown || folded || (!active && !fake_focus)) {
    show_clipboard_window(host, only_if_shown, use_target, target);
    return true;
  }
  Clock& clock = host.shared->clock;
  if (fold) {
    change_registry(host, [&](WindowRegistry& r) {
      bool& flag = r.surfaces.flags.clipboard_folded;
      flag = !flag;
      if (flag) {
        post_window_command(r, SurfaceCommand::of(C::FoldClipboard), false, clock.steady_now());
      } else {
        r.windows.settle_deadline_ms = clock.now_unix_ms() + kSettleMs;
        post_window_command(r, SurfaceCommand::of(C::UnfoldClipboard), false, clock.steady_now());
      }
    });
    return false;
  }
  (void)clip_window_hide(host, json::Value());
  change_registry(host, [&](WindowRegistry& r) {
    clear_hidden_window_facts(r);
    r.windows.no_focus_changed = true;
    post_window_command(r, SurfaceCommand::of(C::HideClipboard), false, clock.steady_now());
  });
  return false;
}

void apply_window_event(const Host& host, const HidePolicyVerdict& verdict, std::uint8_t trigger) {
  const std::int64_t now_ms = host.shared->clock.now_unix_ms();
  const SteadyTime now = host.shared->clock.steady_now();
  change_registry(host, [&](WindowRegistry& r) { apply_window_state_event(r, verdict, trigger, now_ms, now); });
}

void apply_window_state_event(WindowRegistry& r, const HidePolicyVerdict& verdict, std::uint8_t trigger,
                              std::int64_t now_ms, SteadyTime now) {
  HostWindowRegistry& w = r.windows;
  SurfaceFlags& flags = r.surfaces.flags;
  w.fold_expand_blocked = verdict.fold_expand_block;
  if (verdict.fake_focus == 1) {
    w.activation_mark = false;
    w.fake_focus = true;
  } else if (verdict.fake_focus == 2) {
    w.activation_mark = false;
    if (w.fake_focus) drop_key_commands(r);
    w.fake_focus = false;
  }
  switch (verdict.action) {
    case 2:
      if (trigger == kTriggerOutside) {
        w.settle_deadline_ms = 0;
        w.settle_mark = false;
      }
      if (flags.clipboard_folded) return;
      flags.clipboard_folded = true;
      post_window_command(r, SurfaceCommand::of(C::FoldClipboard), false, now);
      return;
    case 3:
      if (!flags.clipboard_folded) return;
      flags.clipboard_folded = false;
      w.settle_deadline_ms = now_ms + kSettleMs;
      post_window_command(r, SurfaceCommand::of(C::UnfoldClipboard), false, now);
      return;
    case 4:
      w.edge_mark = false;
      if (flags.clipboard_edge_hidden) return;
      flags.clipboard_edge_hidden = true;
      post_window_command(r, SurfaceCommand::of(C::EdgeHideClipboard), false, now);
      return;
    case 1:
      if (!flags.clipboard_shown) return;
      hide_facts(r, now);
      return;
    default:
      return;
  }
}

void apply_no_focus_on_show(const Host& host) {
  const platform::Desktop& desktop = *host.shared->desktop;
  change_registry(host, [&](WindowRegistry& r) {
    HostWindowRegistry& w = r.windows;
    w.activation_mark = false;
    if (no_focus_mode(r) && clipboard_shown(r)) {
      w.no_focus_shown = true;
      if (w.key_routing_mode != 0) {
        invalidate_focus_commands(r, kClipboardLabel);
        w.key_routing_mode = 0;
        w.caps_at_show = false;
      }
      w.fake_focus = true;
      if (desktop.input && desktop.input->async_key_state(kVkCapital) < 0) w.caps_at_show = true;
    } else {
      w.no_focus_shown = false;
      w.fake_focus = false;
    }
    w.no_focus_changed = true;
  });
}

void clear_no_focus_state(const Host& host) {
  change_registry(host, [](WindowRegistry& r) {
    HostWindowRegistry& w = r.windows;
    end_fifo_keyboard_session(r);
    reset_context_menu_queue(r);
    w.activation_mark = false;
    w.key_routing_mode = 2;
    w.fake_focus = false;
    w.no_focus_shown = false;
    w.caps_at_show = false;
    w.no_focus_changed = true;
  });
}

EdgeTransition begin_edge_transition(const Host& host, bool expected_edge_hidden) {
  EdgeTransition transition;
  change_registry(host, [&](WindowRegistry& r) {
    if (!edge_conditions(r, expected_edge_hidden).hold) return;
    transition = {true, ++state_generation(r)};
  });
  return transition;
}

bool commit_edge_transition(const Host& host, std::uint64_t token, bool expected_edge_hidden) {
  bool committed = false;
  change_registry(host, [&](WindowRegistry& r) {
    if (token != state_generation(r)) return;
    const EdgeConditions conditions = edge_conditions(r, expected_edge_hidden);
    if (conditions.hold) {
      committed = true;
      return;
    }
    if (conditions.layout_busy) r.surfaces.flags.clipboard_edge_hidden = false;
    ++state_generation(r);
  });
  return committed;
}

}  // namespace vantrell
