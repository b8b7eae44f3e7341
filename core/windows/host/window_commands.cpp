#include "core/windows/host/window_commands.h"

#include "core/base/text.h"
#include "core/windows/host/clipboard_window_show.h"
#include "core/windows/host/hide_policy_input.h"
#include "core/windows/host/host_window_registry.h"
#include "core/windows/host/host_window_services.h"
#include "core/windows/host/saved_window_geometry.h"
#include "core/windows/host/surface_command_checks.h"
#include "core/windows/host/window_move_watch.h"
#include "core/windows/host/window_preferences.h"

namespace vantrell {

namespace {

using C = SurfaceCommandCode;

enum class Target { Clipboard, Panel, Main };

Target target_of(std::string_view label) {
  const std::string lower = text::ascii_lower(label);
  if (lower == "panel") return Target::Panel;
  if (lower == "main" || lower == "app" || lower == "settings") return Target::Main;
  return Target::Clipboard;
}

std::string_view label_of(Target target) {
  switch (target) {
    case Target::Panel:
      return kPanelLabel;
    case Target::Main:
      return kMainLabel;
    case Target::Clipboard:
      break;
  }
  return kClipboardLabel;
}

json::Value state_of(const Host& host, Target target) {
  switch (target) {
    case Target::Panel:
      return panel_host_state(host);
    case Target::Main:
      return main_host_state(host);
    case Target::Clipboard:
      break;
  }
  return clipboard_host_state(host);
}

template <class F>
void change_registry(const Host& host, F&& f) {
  auto state = lock_host_state(*host.shared);
  if (auto r = window_registry(*state)) f(*r);
}

void hide_history_window(const Host& host) {
  const HidePolicyInput input = hide_policy_input(host);
  std::function<HidePolicyVerdict(const HidePolicyInput&, std::uint8_t, std::int64_t)> policy;
  change_registry(host, [&](WindowRegistry& r) { policy = r.windows.hide_policy; });
  if (policy) apply_window_event(host, policy(input, kTriggerUser, host.shared->clock.now_unix_ms()), kTriggerUser);
  post_window_event(host, SurfaceCommand::of(C::HideClipboard));
}

void hide_other_window(const Host& host, Target target) {
  if (target == Target::Panel) {
    if (auto hide = host_window_services(host).hide_panel_window) hide(host);
    return;
  }
  change_registry(host, [&](WindowRegistry& r) {
    if (!main_shown(r)) return;
    r.surfaces.flags.main_shown = false;
    invalidate_show_commands(r, kMainLabel);
    post_window_command(r, SurfaceCommand::of(C::HideMain), false, host.shared->clock.steady_now());
  });
}

void set_pinned(const Host& host, Target target, bool value) {
  {
    auto state = lock_host_state(*host.shared);
    auto r = window_registry(*state);
    if (!r) return;
    HostWindowRegistry& w = r->windows;
    if (target == Target::Clipboard) {
      if (value && !r->facts.pinned && clipboard_shown(*r) && w.no_focus_shown) {
        w.activation_mark = false;
        w.fake_focus = true;
      }
      r->facts.pinned = value;
    } else {
      (target == Target::Panel ? w.panel_pinned : w.main_pinned) = value;
    }
    save_host_window_pinned(*state, host.shared->clock, label_of(target), value);
  }
  post_window_event(host, SurfaceCommand::of(C::ChromeStateChanged));
}

void set_collapsed(const Host& host, bool value) {
  const SteadyTime now = host.shared->clock.steady_now();
  const std::int64_t now_ms = host.shared->clock.now_unix_ms();
  change_registry(host, [&](WindowRegistry& r) {
    r.surfaces.flags.clipboard_folded = value;
    if (value) {
      r.windows.fold_expand_blocked = true;
      post_window_command(r, SurfaceCommand::of(C::FoldClipboard), false, now);
    } else {
      r.windows.settle_deadline_ms = now_ms + 800;
      post_window_command(r, SurfaceCommand::of(C::UnfoldClipboard), false, now);
    }
  });
}

void set_layer(const Host& host, Target target, bool modal, bool value) {
  const SteadyTime now = host.shared->clock.steady_now();
  change_registry(host, [&](WindowRegistry& r) {
    if (target == Target::Clipboard) {
      bool& open = modal ? r.surfaces.view_dialog_open : r.surfaces.view_overlay_open;
      if (value && !open) {
        drop_key_commands(r);
        renew_input_session(r, now);
      }
      open = value;
      if (modal) r.windows.modal_seen = value;
    } else if (target == Target::Panel && !modal) {
      if (value && !r.windows.panel_overlay_open) drop_pending_panel_keys(r.surfaces);
      r.windows.panel_overlay_open = value;
    }
  });
}

void set_monitor_paused(const Host& host, bool paused) {
  {
    auto state = lock_host_state(*host.shared);
    if (auto r = window_registry(*state)) r->facts.clip_monitor_on = !paused;
    state->capture_settings.clip_monitor_on->store(!paused);
  }
  post_window_event(host, SurfaceCommand::of(C::ChromeStateChanged));
}

}  // namespace

json::Value host_window_command(const Host& host, std::string_view command, bool value, std::string_view label) {
  const Target target = target_of(label);
  if (command == "hide") {
    if (target == Target::Clipboard) {
      hide_history_window(host);
    } else {
      hide_other_window(host, target);
    }
  } else if (command == "setPinned") {
    set_pinned(host, target, value);
  } else if (command == "setCollapsed") {
    set_collapsed(host, value);
  } else if (command == "setSpaModalOpen") {
    set_layer(host, target, true, value);
  } else if (command == "setSpaOverlayOpen") {
    set_layer(host, target, false, value);
  } else if (command == "beginWindowMove") {
    if (target == Target::Clipboard) {
      begin_window_move(host, !value);
    } else if (!value) {
      post_window_event(host, SurfaceCommand::named(C::BeginWindowMove, label_of(target)));
    }
  } else if (command == "setMonitorPaused") {
    set_monitor_paused(host, value);
  }
  return state_of(host, target);
}

json::Value clipboard_host_state(const Host& host) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  json::Object object;
  object.push_back("host", "clipboard");
  object.push_back("isPinned", r && r->facts.pinned);
  object.push_back("isCollapsed", r && clipboard_folded(*r));
  object.push_back("isMonitorPaused", r && !r->facts.clip_monitor_on);
  object.push_back("closeBehavior", state->config.ui_preferences.close_behavior);
  object.push_back("showTrayIcon", state->config.ui_preferences.show_tray_icon);
  object.push_back("isClipboardEditing", r && r->surfaces.is_clipboard_editing);
  object.push_back("escapeToken", r ? r->surfaces.command_instance_id : std::string());
  object.push_back("panelVisible", r && panel_shown(*r));
  return json::Value(std::move(object));
}

json::Value panel_host_state(const Host& host) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  json::Object object;
  object.push_back("host", "panel");
  object.push_back("isPinned", r && r->windows.panel_pinned);
  object.push_back("isCollapsed", false);
  object.push_back("isMonitorPaused", false);
  object.push_back("panelVisible", r && panel_shown(*r));
  return json::Value(std::move(object));
}

void begin_window_move(const Host& host, bool queue_end_event) {
  change_registry(host, [&](WindowRegistry& r) {
    r.windows.window_moving = true;
    end_fifo_keyboard_session(r);
    reset_context_menu_queue(r);
    r.surfaces.flags.clipboard_edge_hidden = false;
    ++state_generation(r);
  });
  if (queue_end_event) post_window_event(host, SurfaceCommand::named(C::BeginWindowMove, kClipboardLabel));
  if (windows_headless(host)) return;
  watch_window_move(host);
}

void end_window_move(const Host& host) {
  change_registry(host, [](WindowRegistry& r) { r.windows.window_moving = false; });
}

}  // namespace vantrell
