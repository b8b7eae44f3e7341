#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string_view>

#include "core/surfaces/surface_session_ticket.h"
#include "platform/desktop_types.h"

// The super menu's keyboard session: the keys the low-level keyboard hook
// catches for the menu while the target program keeps the foreground, and
// the resets that make queued keys and bindings stale at once. Lives in the
// host state; every operation runs with the host lock held.
namespace vantrell {

// One key caught for the menu: the bound ticket completed with its keyboard
// binding, and the key's name.
struct MenuKeyEvent {
  SurfaceSessionTicket ticket;
  std::string_view key;
};

struct PendingMenuBinding {
  std::uint64_t keyboard_generation = 0;
  platform::Hwnd window = 0;
  std::uint64_t activation_epoch = 0;
  std::uint64_t drag_sequence = 0;
};

struct PendingInputTarget {
  SurfaceSessionTicket ticket;
  std::uint64_t activation_epoch = 0;
  std::uint32_t generation = 0;
};

inline constexpr std::size_t kMenuKeyQueueLimit = 64;

struct MenuKeyboardSession {
  std::uint64_t generation = 0;
  std::optional<SurfaceSessionTicket> armed;
  bool active = false;
  std::optional<PendingMenuBinding> pending_binding;
  std::optional<SurfaceSessionTicket> bound;
  MenuKeyMode mode;
  platform::Hwnd bound_foreground_window = 0;
  std::uint64_t bound_epoch = 0;
  std::uint64_t drag_sequence = 0;
  std::deque<MenuKeyEvent> queue;
  std::optional<PendingInputTarget> pending_input_target;
  // The hook's own record of the last event per virtual key.
  std::map<std::uint32_t, MenuKeyEvent> last_key_events;
};

// The name of a key the mode takes over, or none (the key goes to the
// target program).
std::optional<std::string_view> menu_key_name(const MenuKeyMode& mode, std::uint32_t virtual_key);

// Appends the event; a full queue resets the session and drops the event.
void queue_menu_key_event(MenuKeyboardSession& session, MenuKeyEvent event);

// New generation, binding and queue dropped; the armed ticket stays.
void reset_menu_keyboard_session(MenuKeyboardSession& session);
// A reset that also drops the armed ticket.
void clear_menu_keyboard_session(MenuKeyboardSession& session);

// Resets a bound session whose foreground window or activation epoch moved
// on.
void expire_stale_menu_binding(MenuKeyboardSession& session, platform::Hwnd foreground, std::uint64_t epoch);

}  // namespace vantrell
