#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Texts that .NET programs put on the clipboard: either plain text or a
// serialised string object behind the data-object marker.
namespace vantrell {

inline constexpr std::size_t kMaxClipboardBlockBytes = 32u * 1024 * 1024;

// The text a .NET data object wrote for a clipboard format: behind the
// 16-byte marker exactly one serialised string (nothing else is tried);
// otherwise UTF-16LE when the bytes begin with its byte-order mark or their
// second byte is 0 (up to the first NUL unit, even length only), else UTF-8
// up to the first NUL with a leading byte-order mark skipped. None for blocks
// outside 1 byte to 32 MiB, undecodable bytes, a malformed serialised string
// and an empty text. The text is not trimmed.
std::optional<std::string> decode_dotnet_clipboard_string(std::span<const std::uint8_t> bytes);

// The automation host's action as action data. A decoded text decides alone:
// itself when an action id can be read from it, else none. Otherwise the
// bytes (after the marker, if present) are read as a serialised action item
// or drag object wrapping one, reduced to a JSON object of its text members;
// none unless that object carries an action id.
std::optional<std::string> read_action_drag_object(std::span<const std::uint8_t> bytes);

}  // namespace vantrell
