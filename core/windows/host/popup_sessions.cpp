#include "core/windows/host/popup_sessions.h"

#include <limits>

#include "core/clipboard_formats/window_process.h"
#include "core/input/active_window.h"
#include "core/windows/host/host_window_focus.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

constexpr std::uint32_t kGaRoot = 2;

bool owner_can_carry_popup(const WindowRegistry& r, std::string_view owner) {
  if (owner == kClipboardLabel) return clipboard_shown(r) && !clipboard_folded(r) && !clipboard_edge_hidden(r);
  if (owner == kPanelLabel) return panel_shown(r);
  if (owner == kCopyToastLabel) return toast_shown(r);
  if (owner == kMainLabel) return main_shown(r);
  return false;
}

bool is_current(const WindowRegistry& r, std::uint64_t id) {
  return r.surfaces.popup.open && r.surfaces.popup.id == id;
}

bool fits_32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// What the point test reads under the lock, and checks again afterwards.
struct PopupSnapshot {
  std::uint64_t id = 0;
  platform::Hwnd popup_window = 0;
  bool has_anchor = false;
  WindowBox anchor;
  platform::Hwnd anchor_window = 0;
  platform::Hwnd owner_window = 0;

  bool same_as(const PopupSnapshot& other) const {
    if (id != other.id || popup_window != other.popup_window || has_anchor != other.has_anchor) return false;
    if (has_anchor && (anchor != other.anchor || anchor_window != other.anchor_window)) return false;
    return owner_window == other.owner_window;
  }
};

std::optional<PopupSnapshot> snapshot(const WindowRegistry& r, std::uint64_t id) {
  if (!is_current(r, id)) return std::nullopt;
  return PopupSnapshot{id,
                       r.surfaces.popup_window,
                       r.windows.popup.has_anchor,
                       r.windows.popup.anchor,
                       r.windows.popup.anchor_window,
                       window_of_label(r, r.surfaces.popup.owner)};
}

template <class F>
bool with_registry(const Host& host, F&& f) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r) return false;
  return f(*r);
}

}  // namespace

platform::Hwnd current_foreground_window(const Host& host) {
  if (windows_headless(host)) {
    auto state = lock_host_state(*host.shared);
    auto r = window_registry(*state);
    return r ? r->windows.last_foreground_window : 0;
  }
  return host.shared->desktop->windows->foreground_window();
}

bool begin_popup_session_locked(WindowRegistry& r, std::uint64_t session_id, std::string_view owner,
                                platform::Hwnd foreground, std::uint64_t activation, SteadyTime now) {
  if (!owner_can_carry_popup(r, owner)) return false;
  if (r.surfaces.popup.open) finish_popup_session(r, r.surfaces.popup.id, now);
  reset_menu_keyboard_session(r.windows.menu_keyboard);
  r.surfaces.popup = PopupSessionState{true, session_id, std::string(owner)};
  r.surfaces.popup_window = 0;
  r.windows.popup.has_anchor = false;
  r.windows.popup.keyboard_released = false;

  arm_context_menu_keyboard(r.windows.context_menu_keyboard, session_id, foreground, activation);

  if (owner == kClipboardLabel) {
    drop_key_commands(r);
    renew_input_session(r, now);
    ++state_generation(r);
  } else if (owner == kPanelLabel) {
    drop_pending_panel_keys(r.surfaces);
  } else if (owner == kCopyToastLabel) {
    r.surfaces.toast.toast_deadline.reset();
  }
  return true;
}

bool begin_popup_session(const Host& host, std::uint64_t session_id, std::string_view owner) {
  const platform::Hwnd foreground = current_foreground_window(host);
  const std::uint64_t activation = activation_epoch();
  const SteadyTime now = host.shared->clock.steady_now();
  return with_registry(host, [&](WindowRegistry& r) {
    return begin_popup_session_locked(r, session_id, owner, foreground, activation, now);
  });
}

bool is_popup_session_current(const Host& host, std::uint64_t session_id) {
  return with_registry(host, [&](WindowRegistry& r) { return is_current(r, session_id); });
}

bool set_popup_session_window(const Host& host, std::uint64_t session_id, platform::Hwnd popup_window) {
  return with_registry(host, [&](WindowRegistry& r) {
    if (!is_current(r, session_id)) return false;
    const platform::Hwnd previous = r.surfaces.popup_window;
    r.surfaces.popup_window = popup_window;
    if (popup_window != previous) {
      r.windows.popup.keyboard_released = false;
      if (r.surfaces.keyboard_session_owner && r.surfaces.keyboard_session_owner->second == session_id) {
        end_fifo_keyboard_session(r);
      }
      if (previous != 0 && r.windows.context_menu_keyboard.bound_to(session_id)) reset_context_menu_queue(r);
    }
    return true;
  });
}

bool set_popup_session_anchor(const Host& host, std::uint64_t session_id, std::optional<WindowBox> anchor) {
  return with_registry(host, [&](WindowRegistry& r) {
    if (!is_current(r, session_id)) return false;
    PopupSessionDetail& popup = r.windows.popup;
    if (!anchor) {
      popup.has_anchor = false;
      popup.anchor = {};
      popup.anchor_window = 0;
      return true;
    }
    const platform::Hwnd owner_window = window_of_label(r, r.surfaces.popup.owner);
    const bool fits = anchor->width > 0 && anchor->height > 0 && owner_window != 0 &&
                      fits_32(std::int64_t{anchor->x} + anchor->width) &&
                      fits_32(std::int64_t{anchor->y} + anchor->height);
    if (!fits) return false;
    popup.has_anchor = true;
    popup.anchor = *anchor;
    popup.anchor_window = owner_window;
    return true;
  });
}

bool set_popup_session_keyboard_released(const Host& host, std::uint64_t session_id, bool released) {
  return with_registry(host, [&](WindowRegistry& r) {
    if (!is_current(r, session_id)) return false;
    r.windows.popup.keyboard_released = released;
    if (released && r.windows.context_menu_keyboard.bound_to(session_id)) reset_context_menu_queue(r);
    return true;
  });
}

bool note_popup_escape(const Host& host, std::uint64_t session_id) {
  return with_registry(host, [&](WindowRegistry& r) {
    if (!is_current(r, session_id)) return false;
    r.windows.popup_escape_pending = true;
    return true;
  });
}

bool refocus_popup_owner(const Host& host, std::uint64_t session_id) {
  const SteadyTime now = host.shared->clock.steady_now();
  return with_registry(host, [&](WindowRegistry& r) {
    const bool applies = is_current(r, session_id) && r.surfaces.popup.owner == kClipboardLabel &&
                         r.surfaces.popup_window != 0 && clipboard_shown(r) && !clipboard_folded(r) &&
                         !clipboard_edge_hidden(r);
    if (!applies) return false;
    focus_host_window_locked(r, kClipboardLabel, false, now);
    r.windows.popup.keyboard_released = true;
    if (r.windows.context_menu_keyboard.bound_to(session_id)) reset_context_menu_queue(r);
    return true;
  });
}

bool end_popup_session(const Host& host, std::uint64_t session_id) {
  const SteadyTime now = host.shared->clock.steady_now();
  return with_registry(host, [&](WindowRegistry& r) { return finish_popup_session(r, session_id, now); });
}

bool popup_session_contains_point(const Host& host, std::uint64_t session_id, std::int32_t x, std::int32_t y) {
  std::optional<PopupSnapshot> before;
  with_registry(host, [&](WindowRegistry& r) {
    before = snapshot(r, session_id);
    return true;
  });
  if (!before) return false;

  platform::WindowSystem& windows = *host.shared->desktop->windows;
  const platform::Point point{x, y};
  bool hit = before->popup_window != 0 && is_point_over_window(windows, before->popup_window, point);
  if (!hit) {
    const WindowBox& a = before->anchor;
    const bool inside = before->has_anchor && before->owner_window != 0 &&
                        before->owner_window == before->anchor_window && x >= a.x && y >= a.y &&
                        std::int64_t{x} < std::int64_t{a.x} + a.width && std::int64_t{y} < std::int64_t{a.y} + a.height;
    if (!inside) return false;
    const platform::Hwnd under = windows.window_from_point(point);
    if (under == 0 || windows.ancestor(under, kGaRoot) != before->anchor_window) return false;
    if (!windows.is_window_visible(before->anchor_window)) return false;
    hit = true;
  }

  return with_registry(host, [&](WindowRegistry& r) {
    auto after = snapshot(r, session_id);
    return after && after->same_as(*before);
  });
}

}  // namespace vantrell
