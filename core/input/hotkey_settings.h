#pragma once

#include <string_view>

#include "core/input/input_state.h"

namespace vantrell {

struct Host;

// The posted message that asks the hook thread to put its mouse hook back on
// top of the system's chain.
inline constexpr std::uint32_t kMouseHookPriorityMessage = 0x8034;

// Re-derives every global input binding from the host's settings: the status
// list, the system hotkeys on the listener, the quick-paste trigger key and
// the mouse trigger button. Never fails: problems end in the status list.
void apply_global_hotkey_settings(const Host& host);

}  // namespace vantrell
