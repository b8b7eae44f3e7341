#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop.h"
#include "platform/desktop_types.h"

// A small window with one edit line, OK and Cancel, for host operations that
// need a text from the user. It runs its own message loop on the calling
// thread, and opens only where native dialogs are explicitly allowed, so a
// host without its desktop UI never blocks on a window.
namespace vantrell {

inline constexpr std::string_view kTextPromptClass = "VantrellInputText";
inline constexpr std::uint32_t kTextPromptEditId = 100;
inline constexpr std::uint32_t kTextPromptOkId = 1;
inline constexpr std::uint32_t kTextPromptCancelId = 2;

// The entered text (empty when OK was pressed on an empty line), or nothing
// when cancelled, closed, or dialogs are not allowed. `owner` is used only
// while it is still a window.
std::optional<std::string> prompt_text_input(const platform::Desktop& desktop, std::string_view initial,
                                             platform::Hwnd owner);

}  // namespace vantrell
