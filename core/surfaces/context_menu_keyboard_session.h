#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/desktop_types.h"

// The keyboard session of a popup (context menu, favourite-save popup):
// keys caught for the popup while its owner keeps the keyboard. Bound to one
// popup session; lives in the host state, touched under the host lock.
namespace vantrell {

// One queued key; the shared reference is what the popup reads.
struct ContextMenuKey {
  std::shared_ptr<const void> entry;
  std::uint32_t virtual_key = 0;
};

struct ContextMenuKeyboardSession {
  bool active = false;
  std::deque<ContextMenuKey> queue;
  std::uint64_t popup_session_id = 0;
  platform::Hwnd foreground_window = 0;
  std::uint64_t key_event_snapshot = 0;

  bool bound_to(std::uint64_t popup_id) const { return active && popup_session_id == popup_id; }
};

// Empties the queue and marks the session idle.
inline void reset_context_menu_keyboard_queue(ContextMenuKeyboardSession& session) {
  session.queue.clear();
  session.active = false;
}

}  // namespace vantrell
