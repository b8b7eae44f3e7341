#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/base/error.h"
#include "core/clipboard_formats/desktop_io.h"
#include "core/paste/paste_target.h"

// The paste chord and the small key operations sent before a paste. Every
// record carries the program's input tag; in headless mode nothing is sent
// and every operation succeeds.
namespace vantrell {

inline constexpr std::string_view kMenuChangedMessage = "目标窗口或菜单已变化，已停止本次粘贴。";
inline constexpr std::string_view kMenuCancelTimedOutMessage = "目标应用未及时退出菜单状态，已停止本次粘贴。";
inline constexpr std::string_view kMenuStillOpenMessage = "目标应用仍在菜单状态，已停止本次粘贴。";

// One press and release of `vk`, wrapped in Ctrl and/or Shift (Ctrl outside).
// `VK_INSERT` carries the extended-key flag. Keys the user holds are not
// looked at.
Status send_paste_keys(const DesktopIo& io, bool shift, bool ctrl, std::uint16_t vk);

// When the user holds Alt or Win but not Ctrl: a Ctrl tap, so that letting
// go of Alt or Win opens no menu.
Status release_menu_modifiers(const DesktopIo& io);

// Makes sure the target is in front and closes a menu open in its thread.
Status cancel_target_alt_menu(const DesktopIo& io, platform::Hwnd window, std::uint32_t expected_process_id);

// Backspace `count` times; with a target, its focus is checked before each.
Status press_backspace(const DesktopIo& io, std::uint8_t count, std::optional<PasteTarget> target);

}  // namespace vantrell
