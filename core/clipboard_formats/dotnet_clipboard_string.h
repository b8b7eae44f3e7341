#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Texts that .NET programs put on the clipboard: either plain text or a
// serialised string object behind the data-object marker.
namespace vantrell {

inline constexpr std::size_t kMaxClipboardBlockBytes = 32u * 1024 * 1024;

// The string of a serialised .NET string object (the 16-byte marker, then a
// binary-formatter stream holding exactly one string); otherwise the bytes as
// plain text: UTF-16LE up to the first NUL unit when they begin with its
// byte-order mark or their second byte is 0, else UTF-8 up to the first NUL
// with a leading byte-order mark skipped. None for blocks outside 1 byte to
// 32 MiB, undecodable bytes and a marker with a malformed stream.
std::optional<std::string> decode_dotnet_clipboard_string(std::span<const std::uint8_t> bytes);

// The automation host's action item as text: a decoded text from which an
// action id can be read, unchanged. None for anything else (serialised
// action objects are not read here).
std::optional<std::string> read_action_drag_object(std::span<const std::uint8_t> bytes);

}  // namespace vantrell
