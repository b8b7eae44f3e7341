#pragma once

#include <cstdint>

#include "platform/desktop_types.h"

// System-wide hotkeys. A pressed hotkey is not delivered as keys: its owner
// window (or, without a window, the registering thread) receives
// `kWmHotkey` with the hotkey's id.
namespace vantrell::platform {

inline constexpr std::uint32_t kModAlt = 0x0001;
inline constexpr std::uint32_t kModControl = 0x0002;
inline constexpr std::uint32_t kModShift = 0x0004;
inline constexpr std::uint32_t kModWin = 0x0008;
inline constexpr std::uint32_t kModNoRepeat = 0x4000;  // auto-repeat does not fire again

// Last error when another registration holds the combination.
inline constexpr std::uint32_t kErrorHotkeyAlreadyRegistered = 1409;

class Hotkeys {
 public:
  virtual ~Hotkeys() = default;

  virtual bool register_hotkey(Hwnd window, std::int32_t id, std::uint32_t modifiers, std::uint32_t vk) = 0;
  virtual bool unregister_hotkey(Hwnd window, std::int32_t id) = 0;
};

}  // namespace vantrell::platform
