#include "core/windows/host/host_window_focus.h"

#include <algorithm>

namespace vantrell {

void focus_host_window(const Host& host, std::string_view label) {
  auto state = lock_host_state(*host.shared);
  if (auto r = window_registry(*state)) focus_host_window_locked(*r, label, true, host.shared->clock.steady_now());
}

void focus_host_window_locked(WindowRegistry& r, std::string_view label, bool post, SteadyTime now) {
  HostWindowRegistry& w = r.windows;
  const bool is_clipboard = label == kClipboardLabel;
  const bool is_panel = label == kPanelLabel;
  const bool is_main = label == kMainLabel;
  if (!is_clipboard && !is_panel && !is_main) return;
  const bool shown = is_clipboard ? clipboard_shown(r) : is_panel ? panel_shown(r) : main_shown(r);
  if (!shown) return;

  const bool forced = (is_clipboard && w.no_focus_shown) || (is_panel && w.panel_focus_pending);
  bool moved = false;
  if (!forced && w.focused_window == label) {
    w.focused_window = std::string(label);
    if (is_clipboard) {
      w.panel_focus_pending = false;
      w.panel_has_keyboard = false;
      return;
    }
  } else {
    for (SurfaceEpoch* epoch : {&r.surfaces.clipboard_epoch, &r.surfaces.panel_epoch, &r.surfaces.main_epoch}) {
      ++epoch->show_count;
    }
    std::erase_if(r.surfaces.queue,
                  [](const QueuedSurfaceCommand& entry) { return is_keyboard_command(entry.command.code); });
    w.focused_window = std::string(label);
    moved = true;
  }

  end_fifo_keyboard_session(r);
  reset_context_menu_queue(r);
  w.activation_mark = false;
  w.no_focus_shown = false;
  w.key_routing_mode = 2;
  w.caps_at_show = false;

  if (is_clipboard) {
    w.fake_focus = no_focus_mode(r);
    w.assumed_active = true;
    w.own_focus = true;
    w.no_focus_changed = true;
    w.panel_focus_pending = false;
    w.panel_has_keyboard = false;
    if (post && moved) {
      post_window_command(r, SurfaceCommand::named(SurfaceCommandCode::KeyboardToClipboard, label), false, now);
    }
    return;
  }
  w.assumed_active = false;
  w.own_focus = false;
  w.fake_focus = false;
  w.no_focus_changed = true;
  w.panel_focus_pending = false;
  if (!moved) {
    if (is_main) w.panel_has_keyboard = false;
    return;
  }
  w.panel_has_keyboard = is_panel;
  if (post) post_window_command(r, SurfaceCommand::named(SurfaceCommandCode::KeyboardToSurface, label), false, now);
}

}  // namespace vantrell
