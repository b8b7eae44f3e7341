#pragma once

#include <cstdint>
#include <memory>

#include "platform/desktop_types.h"

// What the context menus ask of the core host: popup sessions, the
// context-menu keyboard session, and the clipboard window. Every call takes
// the host lock inside itself; the menus never hold it. The live host
// implements it (live_menu_host.h); tests use a recording fake.
namespace vantrell::ui {

class MenuHost {
 public:
  virtual ~MenuHost() = default;

  virtual bool is_popup_session_current(std::uint64_t session) = 0;
  // Records the popup's native window; false when the session is not the
  // open one.
  virtual bool set_popup_session_window(std::uint64_t session, platform::Hwnd window) = 0;
  // Whether the point lies over the session's recorded popup window.
  virtual bool host_window_at_point(std::uint64_t session, std::int32_t x, std::int32_t y) = 0;
  // Binds the host's context-menu keyboard session to the popup session
  // and its menu window; a higher generation rebinds, a lower one is
  // refused.
  virtual bool begin_context_menu_keyboard_session(std::uint64_t session, platform::Hwnd menu_window,
                                                   std::uint64_t generation) = 0;
  // Empties the keys queued for the session and marks the binding idle.
  virtual void reset_menu_keyboard_for_session(std::uint64_t session) = 0;
  // The history window's native handle (0 when none).
  virtual platform::Hwnd clipboard_window_handle() = 0;
};

// A clone of the host handle, as the popup keeps it.
using MenuHostRef = std::shared_ptr<MenuHost>;

}  // namespace vantrell::ui
