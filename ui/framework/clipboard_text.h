#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"

namespace vantrell::platform {
class Clipboard;
class GlobalMemory;
}  // namespace vantrell::platform

// Plain text on the system clipboard, through the platform layer.
namespace vantrell::ui {

// The clipboard's Unicode text, or nullopt when it holds none or cannot be
// opened. Text ends at the first NUL unit or at the end of the block; an odd
// last byte and unpaired surrogates become U+FFFD.
std::optional<std::string> read_clipboard_text(platform::Clipboard& clipboard, platform::GlobalMemory& memory,
                                               std::uint64_t window = 0);

// Makes `text` the clipboard's one entry (Unicode text, no other format),
// owned by `window`.
Status write_clipboard_text(platform::Clipboard& clipboard, platform::GlobalMemory& memory, std::string_view text,
                            std::uint64_t window = 0);

}  // namespace vantrell::ui
