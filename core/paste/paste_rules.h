#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/clipboard_formats/desktop_io.h"
#include "core/paste/paste_target.h"

// The rules the paste code applies around the paste keystroke for the
// program that receives it: the settle delay, Ctrl+V or Shift+Insert, Enter
// after the paste, and typing a text instead of pasting it.
namespace vantrell {

// The configured delay (negative: the default of 50 ms); the WeChat process
// waits at least 100 ms.
std::uint32_t paste_delay_for_process(std::int32_t configured_ms, std::string_view process);

// Shift+Insert instead of Ctrl+V: for a program of the configured list, for
// the command prompt, and for console windows other than the terminal and
// PowerShell programs. Never for an empty process name.
bool uses_shift_insert(std::string_view process, std::string_view window_class, std::string_view configured_list);

// Presses Enter in the target (or the window in front) after checking its
// focus before and after the delay. Nothing happens in headless mode.
Status send_enter_key(const DesktopIo& io, std::uint32_t delay_ms, std::optional<PasteTarget> target);

// Types the text (CR LF as one Enter) character by character, checking the
// target's focus before each and waiting `delay_ms` after each when it is
// above 0. Characters typed before a failure stay typed.
Status type_text_into_target(const DesktopIo& io, std::string_view text, std::int32_t delay_ms,
                             std::optional<PasteTarget> target);

}  // namespace vantrell
