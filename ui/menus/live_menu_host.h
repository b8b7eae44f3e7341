#pragma once

#include <cstdint>
#include <functional>

#include "core/host/host.h"
#include "ui/menus/menu_host.h"

// The menus' view of the real host: popup sessions and the clipboard
// window from the host's window registry. The context-menu keyboard session
// is another part of the host; its two calls come in from the caller.
namespace vantrell::ui {

struct MenuKeyboardCalls {
  // Binds the session's keys to the menu window; without it the menu
  // cannot take the keyboard and binding is refused.
  std::function<bool(const Host&, std::uint64_t session, platform::Hwnd window, std::uint64_t generation)> begin;
  std::function<void(const Host&, std::uint64_t session)> reset;
};

MenuHostRef live_menu_host(Host host, MenuKeyboardCalls keyboard);

}  // namespace vantrell::ui
