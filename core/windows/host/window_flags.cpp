#include "core/windows/host/window_flags.h"

#include <cmath>
#include <limits>

#include "platform/window_system.h"

namespace vantrell {

namespace {

template <class T, class F>
T read_registry(const Host& host, T fallback, F&& f) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r) return fallback;
  return f(*r);
}

template <class F>
void change_registry(const Host& host, F&& f) {
  auto state = lock_host_state(*host.shared);
  if (auto r = window_registry(*state)) f(*r);
}

std::int32_t saturate(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

WindowBox at_least_one(WindowBox box) {
  box.width = std::max(box.width, 1);
  box.height = std::max(box.height, 1);
  return box;
}

}  // namespace

bool window_flag_holds(const WindowRegistry& r, std::uint8_t code) {
  // The queue's own check answers the same table; launcher box, reopen
  // window and file browser included.
  return surface_command_applies(r.surfaces, static_cast<SurfaceCommandCode>(code));
}

bool query_window_flag(const Host& host, std::uint8_t code) {
  return read_registry(host, true, [&](WindowRegistry& r) { return window_flag_holds(r, code); });
}

bool window_takes_focus(const Host& host) {
  return read_registry(host, true, [](WindowRegistry& r) { return !no_focus_mode(r); });
}

bool is_no_focus_shown(const Host& host) {
  return read_registry(host, false, [](WindowRegistry& r) { return clipboard_shown(r) && r.windows.no_focus_shown; });
}

std::optional<bool> take_no_focus_change(const Host& host) {
  return read_registry(host, std::optional<bool>{}, [](WindowRegistry& r) -> std::optional<bool> {
    if (!r.windows.no_focus_changed) return std::nullopt;
    r.windows.no_focus_changed = false;
    return clipboard_shown(r) && r.windows.no_focus_shown;
  });
}

bool clipboard_window_is_front(const Host& host) {
  return read_registry(host, false, [](WindowRegistry& r) {
    return clipboard_shown(r) && !r.windows.no_focus_shown &&
           (!r.windows.focused_window || *r.windows.focused_window == kClipboardLabel);
  });
}

bool host_window_kind_visible(const Host& host, std::string_view label) {
  return read_registry(host, false, [&](WindowRegistry& r) {
    if (r.windows.focused_window != label) return false;
    if (label == kMainLabel) return main_shown(r);
    if (label == kPanelLabel) return panel_shown(r) && !r.windows.panel_focus_pending;
    return false;
  });
}

std::uint8_t clipboard_input_state(const Host& host) {
  return read_registry(host, std::uint8_t{0}, [](WindowRegistry& r) { return r.windows.key_routing_mode; });
}

void set_history_query_active(const Host& host, bool active) {
  change_registry(host, [&](WindowRegistry& r) {
    if (active == r.windows.query_active) return;
    r.windows.query_active = active;
    if (r.windows.key_routing_mode == 1) drop_key_commands(r);
  });
}

void set_history_view_attached(const Host& host, bool attached) {
  change_registry(host, [&](WindowRegistry& r) {
    if (attached == r.surfaces.clipboard_window_ready) return;
    r.surfaces.clipboard_window_ready = attached;
    drop_key_commands(r);
  });
}

void report_view_layers(const Host& host, bool modal, bool overlay) {
  const SteadyTime now = host.shared->clock.steady_now();
  change_registry(host, [&](WindowRegistry& r) {
    if (modal) {
      if (!r.surfaces.view_dialog_open) {
        drop_key_commands(r);
        renew_input_session(r, now);
      }
      r.surfaces.view_dialog_open = true;
      r.windows.modal_seen = true;
    }
    if (overlay && !r.surfaces.view_overlay_open) {
      drop_key_commands(r);
      renew_input_session(r, now);
    }
    r.surfaces.view_overlay_open = overlay;
  });
}

void clear_edge_hidden(const Host& host) {
  change_registry(host, [](WindowRegistry& r) {
    if (!clipboard_edge_hidden(r)) return;
    r.surfaces.flags.clipboard_edge_hidden = false;
    ++state_generation(r);
  });
}

void set_super_menu_window(const Host& host, platform::Hwnd window) {
  change_registry(host, [&](WindowRegistry& r) {
    if (r.surfaces.windows.super_menu == window) return;
    clear_menu_keyboard_session(r.windows.menu_keyboard);
    r.surfaces.windows.super_menu = window;
  });
}

std::optional<WindowBox> super_menu_rect(const Host& host) {
  return read_registry(host, std::optional<WindowBox>{}, [](WindowRegistry& r) -> std::optional<WindowBox> {
    if (!r.surfaces.flags.super_menu_shown || !r.windows.super_menu_rect) return std::nullopt;
    const WindowBoxF& f = *r.windows.super_menu_rect;
    return at_least_one({saturate(f.x), saturate(f.y), saturate(f.width), saturate(f.height)});
  });
}

std::optional<WindowBox> quick_paste_overlay_rect(const Host& host) {
  return read_registry(host, std::optional<WindowBox>{}, [](WindowRegistry& r) -> std::optional<WindowBox> {
    if (!r.surfaces.flags.quick_paste_shown || !r.windows.overlay_rect) return std::nullopt;
    return at_least_one(*r.windows.overlay_rect);
  });
}

std::optional<WindowBox> quick_paste_overlay_bounds(const Host& host) {
  std::optional<WindowBox> rect;
  platform::Hwnd window = 0;
  {
    auto state = lock_host_state(*host.shared);
    auto r = window_registry(*state);
    if (!r) return std::nullopt;
    rect = r->windows.overlay_rect;
    window = r->surfaces.windows.quick_paste;
  }
  if (rect) return rect;
  if (window == 0) return std::nullopt;
  auto bounds = host.shared->desktop->windows->window_rect(window);
  if (!bounds) return std::nullopt;
  return WindowBox{bounds->left, bounds->top, bounds->width(), bounds->height()};
}

std::optional<WindowBox> copy_toast_rect(const Host& host) {
  return read_registry(host, std::optional<WindowBox>{}, [](WindowRegistry& r) -> std::optional<WindowBox> {
    if (!toast_shown(r) || !r.windows.toast_rect) return std::nullopt;
    return at_least_one(*r.windows.toast_rect);
  });
}

}  // namespace vantrell
