#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/surfaces/key_event_ring.h"
#include "platform/desktop_types.h"

// The keyboard session of the popups over the history window (context
// menus and the like): keys caught by the low-level hook for the popup while
// another program keeps the keyboard. A popup session arms it, the popup
// binds it, the hook queues the popup's keys, the popup drains them and
// checks each before acting. Lives in the host state, touched under the
// host lock.
namespace vantrell {

// A key press as the hook sees it.
struct SessionKey {
  std::uint32_t virtual_key = 0;
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool win = false;
};

// A context-menu key: its name and whether its auto-repeat is queued.
struct MenuKeyName {
  std::string_view name;
  bool navigation = false;
};

// The context-menu name of a key press, or none (the key is not the
// popup's): Ctrl alone with C or P; without Ctrl, Alt or Win the keys of the
// table, Shift only with Tab.
std::optional<MenuKeyName> normalize_menu_key(const SessionKey& key);

// The host facts a binding is made against.
struct ContextMenuBinding {
  std::uint64_t serial = 0;
  std::uint64_t session_id = 0;
  platform::Hwnd window = 0;
  platform::Hwnd clipboard_window = 0;
  std::uint64_t show_count = 0;
  std::uint64_t reset_count = 0;
  std::uint64_t drop_count = 0;
  // The caller's numbers: the menus pass their popup session id and a
  // counter of their own.
  std::uint64_t instance = 0;
  std::uint64_t revision = 0;
  friend bool operator==(const ContextMenuBinding&, const ContextMenuBinding&) = default;
};

// Identity of one session; every queued event refers to it.
struct ContextMenuToken {};

struct ContextMenuKeyEvent {
  std::shared_ptr<const ContextMenuToken> token;
  std::string_view key;
  ContextMenuBinding binding;
};

enum class ContextMenuArmState : std::uint8_t { Closed, Fresh, Expired };
enum class KeySlotState : std::uint8_t { Up, Down, DownNavigation };

struct ContextMenuKeySlot {
  KeySlotState state = KeySlotState::Up;
  std::uint64_t serial = 0;
};

inline constexpr std::size_t kContextMenuKeyCount = 13;

struct ContextMenuKeyboardSession {
  bool active = false;
  ContextMenuBinding binding;
  KeyEventRing<ContextMenuKeyEvent> queue;
  // Taken when the popup session began.
  std::uint64_t armed_session_id = 0;
  platform::Hwnd armed_foreground = 0;
  std::uint64_t armed_epoch = 0;
  ContextMenuArmState arm_state = ContextMenuArmState::Closed;
  // One per key of the table, in the table's order.
  std::array<ContextMenuKeySlot, kContextMenuKeyCount> slots{};
  std::shared_ptr<const ContextMenuToken> token = std::make_shared<const ContextMenuToken>();
  std::uint64_t serial_counter = 0;

  // Armed for that popup session and not closed.
  bool bound_to(std::uint64_t popup_id) const {
    return arm_state != ContextMenuArmState::Closed && armed_session_id == popup_id;
  }
};

// Clears `active`, drops the queue, a fresh session becomes expired.
void reset_context_menu_keyboard_queue(ContextMenuKeyboardSession& session);

// A new popup session arms the session: not active, queue empty, the armed
// record taken, fresh.
void arm_context_menu_keyboard(ContextMenuKeyboardSession& session, std::uint64_t popup_id,
                               platform::Hwnd foreground, std::uint64_t epoch);

// Appends an event; a full queue resets the session instead.
void push_context_menu_key_event(ContextMenuKeyboardSession& session, std::string_view key,
                                 const ContextMenuBinding& binding);

// What the host says about the popup and the history window when the
// session is asked something; gathered under the host lock.
struct ContextMenuFacts {
  // Context-menu readiness: the history window can give keys to a popup
  // and the paste-queue preview does not own the keyboard.
  bool ready = false;
  // The popup's Escape mark (the hook alone requires it clear).
  bool escape_mark = false;
  // The popup session: open, owned by "clipboard", flag clear.
  bool popup_usable = false;
  std::uint64_t popup_id = 0;
  platform::Hwnd popup_window = 0;
  platform::Hwnd clipboard_window = 0;
  std::uint64_t show_count = 0;
  std::uint64_t reset_count = 0;
  std::uint64_t drop_count = 0;
  platform::Hwnd foreground = 0;
  std::uint64_t epoch = 0;
};

// Binds the armed session for the popup; whether the popup has the keys.
bool begin_context_menu_keyboard(ContextMenuKeyboardSession& session, const ContextMenuFacts& facts,
                                 std::uint64_t session_id, platform::Hwnd window, std::uint64_t instance,
                                 std::uint64_t revision);

// The popup is done with the keys.
void end_context_menu_keyboard(ContextMenuKeyboardSession& session, std::uint64_t session_id);

// The queued events for the popup, in order; none (and, when the session
// no longer holds, a reset) otherwise.
std::vector<ContextMenuKeyEvent> drain_context_menu_keyboard(ContextMenuKeyboardSession& session,
                                                             const ContextMenuFacts& facts,
                                                             std::uint64_t session_id);

// Whether a drained event may still act.
bool context_menu_key_event_is_current(const ContextMenuKeyboardSession& session, const ContextMenuFacts& facts,
                                       const ContextMenuKeyEvent& event);

// The hook's handling of one key event; whether the key is swallowed.
// `repeat`: the key was already down.
bool handle_context_menu_key(ContextMenuKeyboardSession& session, const ContextMenuFacts& facts,
                             const SessionKey& key, bool down, bool repeat, bool& clear_escape_mark);

}  // namespace vantrell
