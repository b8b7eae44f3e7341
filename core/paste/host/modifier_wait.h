#pragma once

#include <functional>
#include <string_view>

#include "core/base/error.h"
#include "core/clipboard_formats/desktop_io.h"
#include "core/paste/paste_target.h"

// Holding back typed or pasted input while the user still holds a modifier
// key, and the Enter key sent after a paste.
namespace vantrell {

inline constexpr std::string_view kModifiersStillHeldMessage = "修饰键仍按住，已停止本次便捷粘贴；请松开后重试。";

// Whether one of Shift, Ctrl, Alt (either side) or a Windows key is down.
bool any_modifier_down(const DesktopIo& io);

// Polls every 10 ms for up to 2000 ms until no modifier is down, running
// `check` (the caller's session and focus checks) before each look; an error
// of `check` is returned, and modifiers still held after 2000 ms give
// "修饰键仍按住，已停止本次便捷粘贴；请松开后重试。". Headless: no wait.
Status wait_modifiers_released(const DesktopIo& io, const std::function<Status()>& check);

// Enter down and up, tagged as the program's own input.
Status send_enter_key(const DesktopIo& io);

}  // namespace vantrell
