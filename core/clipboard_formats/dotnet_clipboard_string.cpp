#include "core/clipboard_formats/dotnet_clipboard_string.h"

#include <array>
#include <cstring>
#include <string_view>

#include "core/base/text.h"
#include "core/clipboard_formats/nrbf_reader.h"
#include "core/records/tovrask_action_data.h"

namespace vantrell {

namespace {

// {FD9EA796-3B13-4370-A679-56106BB288FB} in its memory layout: the marker
// that precedes a serialised object in a data object's stream.
constexpr std::array<std::uint8_t, 16> kSerializedMarker = {0x96, 0xA7, 0x9E, 0xFD, 0x13, 0x3B, 0x70, 0x43,
                                                            0xA6, 0x79, 0x56, 0x10, 0x6B, 0xB2, 0x88, 0xFB};

std::int32_t i32_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                                   (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                                   (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

bool has_marker(std::span<const std::uint8_t> b) {
  return b.size() >= kSerializedMarker.size() &&
         std::memcmp(b.data(), kSerializedMarker.data(), kSerializedMarker.size()) == 0;
}

// Exactly one serialised string: the header, one string record whose id is
// the root id, the end record, then only zero bytes. `s` follows the marker.
std::optional<std::string> decode_serialized_string(std::span<const std::uint8_t> s) {
  constexpr std::size_t kHeader = 17;
  if (s.size() < 24 || s[0] != 0) return std::nullopt;
  const std::int32_t root = i32_at(s, 1);
  if (root <= 0 || i32_at(s, 5) != -1 || i32_at(s, 9) != 1 || i32_at(s, 13) != 0) return std::nullopt;
  std::size_t pos = kHeader;
  if (s[pos] != 6 || i32_at(s, pos + 1) != root) return std::nullopt;
  pos += 5;
  std::uint32_t length = 0;
  for (int i = 0;; ++i) {
    if (pos >= s.size()) return std::nullopt;
    const std::uint8_t b = s[pos++];
    if (i == 4) {
      if (b > 7) return std::nullopt;
      length |= static_cast<std::uint32_t>(b) << 28;
      break;
    }
    length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) break;
  }
  // The string, then at least the end record.
  if (length >= s.size() - pos) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(s.data() + pos), length);
  pos += length;
  if (s[pos] != 11) return std::nullopt;
  for (++pos; pos < s.size(); ++pos) {
    if (s[pos] != 0) return std::nullopt;
  }
  if (text.empty() || !text::is_valid_utf8(text)) return std::nullopt;
  return text;
}

// UTF-16LE unless the bytes begin with anything but its byte-order mark and
// their second byte is not 0 (a single byte is UTF-8).
std::optional<std::string> decode_plain(std::span<const std::uint8_t> b) {
  const bool bom16 = b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE;
  const bool utf16 = bom16 || (b.size() >= 2 && b[1] == 0);
  std::optional<std::string> text;
  if (utf16) {
    if (b.size() % 2 != 0) return std::nullopt;
    std::u16string units;
    for (std::size_t i = bom16 ? 2 : 0; i + 1 < b.size(); i += 2) {
      const char16_t u = static_cast<char16_t>(b[i] | (b[i + 1] << 8));
      if (u == 0) break;
      units.push_back(u);
    }
    text = text::utf16_to_utf8_strict(units);
  } else {
    std::string_view s(reinterpret_cast<const char*>(b.data()), b.size());
    if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
    if (const auto nul = s.find('\0'); nul != std::string_view::npos) s = s.substr(0, nul);
    if (text::is_valid_utf8(s)) text = std::string(s);
  }
  if (text && text->empty()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> decode_dotnet_clipboard_string(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > kMaxClipboardBlockBytes) return std::nullopt;
  if (has_marker(bytes)) return decode_serialized_string(bytes.subspan(kSerializedMarker.size()));
  return decode_plain(bytes);
}

std::optional<std::string> read_action_drag_object(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > kMaxClipboardBlockBytes) return std::nullopt;
  // A text decides alone: it is never read again as a serialised object.
  if (auto text = decode_dotnet_clipboard_string(bytes)) {
    if (!action_id_of(*text)) return std::nullopt;
    return text;
  }
  auto json = nrbf::read_action_item(has_marker(bytes) ? bytes.subspan(kSerializedMarker.size()) : bytes).json;
  if (!json || !action_id_of(*json)) return std::nullopt;
  return json;
}

}  // namespace vantrell
