#pragma once

#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

// One keyboard or mouse event on its way through the hooks, the hotkey
// table and the window that receives it.
struct SimSession::InputEvent {
  bool keyboard = true;
  // Keyboard.
  std::uint16_t vk = 0;
  std::uint16_t scan = 0;
  bool down = true;
  bool extended = false;
  bool unicode = false;  // `scan` holds a UTF-16 unit
  // Mouse.
  std::uint32_t mouse_message = 0;
  Point pt;
  std::uint32_t mouse_data = 0;  // as the hooks see it: X button or wheel delta in the high word
  // Both.
  bool injected = false;
  // Delivered by a real desktop already: the hooks see it and the key and
  // button states follow, but no hotkey fires and no window here gets it.
  bool observed_only = false;
  std::uint64_t extra_info = 0;
};

}  // namespace vantrell::platform::sim
