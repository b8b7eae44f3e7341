#pragma once

#include <cstdint>
#include <functional>

#include "platform/desktop_types.h"

// Low-level keyboard and mouse hooks and window-event hooks. A hook runs on
// the thread that installed it, when that thread retrieves messages or waits
// for input; the hook installed last runs first. A hook procedure that
// returns non-zero swallows the event; `call_next_hook` passes it on.
namespace vantrell::platform {

inline constexpr std::int32_t kWhKeyboardLl = 13;
inline constexpr std::int32_t kWhMouseLl = 14;

// `KeyboardHookData::flags`.
inline constexpr std::uint32_t kLlkhfExtended = 0x01;
inline constexpr std::uint32_t kLlkhfInjected = 0x10;
inline constexpr std::uint32_t kLlkhfAltDown = 0x20;
inline constexpr std::uint32_t kLlkhfUp = 0x80;
// `MouseHookData::flags`.
inline constexpr std::uint32_t kLlmhfInjected = 0x01;

// Window events.
inline constexpr std::uint32_t kEventSystemForeground = 0x0003;
inline constexpr std::uint32_t kEventSystemMinimizeStart = 0x0016;
inline constexpr std::uint32_t kEventSystemMinimizeEnd = 0x0017;
inline constexpr std::uint32_t kEventSystemDragDropStart = 0x000E;
inline constexpr std::uint32_t kEventSystemDragDropEnd = 0x000F;
// `set_win_event_hook` flags: called on the installing thread's loop (0),
// and not for events caused by the installing process (2).
inline constexpr std::uint32_t kWinEventOutOfContext = 0x0000;
inline constexpr std::uint32_t kWinEventSkipOwnProcess = 0x0002;

// What a keyboard hook's lParam points to.
struct KeyboardHookData {
  std::uint32_t vk = 0;
  std::uint32_t scan = 0;
  std::uint32_t flags = 0;
  std::uint32_t time = 0;
  std::uint64_t extra_info = 0;
};

// What a mouse hook's lParam points to. `mouse_data` carries the X button in
// its high word, or the signed wheel delta in its high word.
struct MouseHookData {
  Point pt;
  std::uint32_t mouse_data = 0;
  std::uint32_t flags = 0;
  std::uint32_t time = 0;
  std::uint64_t extra_info = 0;
};

inline const KeyboardHookData* keyboard_hook_data(std::int64_t lparam) {
  return reinterpret_cast<const KeyboardHookData*>(static_cast<std::intptr_t>(lparam));
}
inline const MouseHookData* mouse_hook_data(std::int64_t lparam) {
  return reinterpret_cast<const MouseHookData*>(static_cast<std::intptr_t>(lparam));
}

using HookHandle = std::uint64_t;
// (code, wParam = the message such as key down, lParam = pointer to the data).
using LowLevelHookProc = std::function<std::int64_t(std::int32_t, std::uint64_t, std::int64_t)>;
// (hook, event, window, object id, child id, event thread, event time).
using WinEventProc = std::function<void(HookHandle, std::uint32_t, Hwnd, std::int32_t, std::int32_t,
                                        std::uint32_t, std::uint32_t)>;

class Hooks {
 public:
  virtual ~Hooks() = default;

  // Installs a `kWhKeyboardLl` or `kWhMouseLl` hook for the calling thread;
  // 0 on failure.
  virtual HookHandle set_windows_hook(std::int32_t kind, LowLevelHookProc proc) = 0;
  virtual bool unhook_windows_hook(HookHandle hook) = 0;
  // Runs the rest of the chain after `hook` and returns its answer.
  virtual std::int64_t call_next_hook(HookHandle hook, std::int32_t code, std::uint64_t wparam,
                                      std::int64_t lparam) = 0;

  // Installs a window-event hook for events `event_min..event_max`, limited
  // to a process and thread when they are not 0; 0 on failure.
  virtual HookHandle set_win_event_hook(std::uint32_t event_min, std::uint32_t event_max, WinEventProc proc,
                                        std::uint32_t process_id, std::uint32_t thread_id,
                                        std::uint32_t flags) = 0;
  virtual bool unhook_win_event(HookHandle hook) = 0;
};

}  // namespace vantrell::platform
