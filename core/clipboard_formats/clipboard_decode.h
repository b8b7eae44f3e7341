#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Clipboard blocks to text.
namespace vantrell {

// UTF-16LE units up to the first NUL unit (a trailing odd byte ignored),
// decoded strictly: none for fewer than 2 bytes, a leading NUL unit, an
// unpaired surrogate or an empty result.
std::optional<std::string> decode_unicode_text(std::span<const std::uint8_t> bytes);
// The bytes up to the first NUL as UTF-8, invalid sequences replaced; none
// when empty.
std::optional<std::string> decode_html_format_bytes(std::span<const std::uint8_t> bytes);
// A rich-edit block as UTF-8 or UTF-16LE, whichever holds the document's
// envelope; otherwise the UTF-8 reading when it holds anything but NUL, else
// the UTF-16 reading when not empty.
std::optional<std::string> decode_rich_edit_bytes(std::span<const std::uint8_t> bytes);
// The trimmed text when it begins with a URL scheme and a colon; else none.
std::optional<std::string> normalize_source_url(std::string_view text);

}  // namespace vantrell
