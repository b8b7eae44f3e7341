#include "core/clipboard_formats/dotnet_clipboard_string.h"

#include <array>
#include <cstring>
#include <string_view>

#include "core/base/text.h"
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

// Header record, one string record whose id is the root id, the end record,
// then only zero bytes.
std::optional<std::string> decode_binary_formatter_string(std::span<const std::uint8_t> s) {
  constexpr std::size_t kHeader = 17;
  if (s.size() < 24 || s[0] != 0) return std::nullopt;
  const std::int32_t root = i32_at(s, 1);
  if (root <= 0 || i32_at(s, 5) != -1 || i32_at(s, 9) != 1 || i32_at(s, 13) != 0) return std::nullopt;
  std::size_t pos = kHeader;
  if (s[pos] != 6 || i32_at(s, pos + 1) != root) return std::nullopt;
  pos += 5;
  std::uint64_t length = 0;
  for (int i = 0;; ++i) {
    if (i == 5 || pos >= s.size()) return std::nullopt;
    const std::uint8_t b = s[pos++];
    length |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) break;
  }
  if (length > s.size() - pos) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(s.data() + pos), static_cast<std::size_t>(length));
  pos += static_cast<std::size_t>(length);
  if (pos >= s.size() || s[pos] != 11) return std::nullopt;
  for (++pos; pos < s.size(); ++pos) {
    if (s[pos] != 0) return std::nullopt;
  }
  if (!text::is_valid_utf8(text)) return std::nullopt;
  return text;
}

std::optional<std::string> decode_plain(std::span<const std::uint8_t> b) {
  const bool utf16 = (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) || (b.size() >= 2 && b[1] == 0);
  if (utf16) {
    std::u16string units;
    std::size_t i = (b[0] == 0xFF && b[1] == 0xFE) ? 2 : 0;
    for (; i + 1 < b.size(); i += 2) {
      const char16_t u = static_cast<char16_t>(b[i] | (b[i + 1] << 8));
      if (u == 0) break;
      units.push_back(u);
    }
    return text::utf16_to_utf8_strict(units);
  }
  std::string_view s(reinterpret_cast<const char*>(b.data()), b.size());
  if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
  if (const auto nul = s.find('\0'); nul != std::string_view::npos) s = s.substr(0, nul);
  if (!text::is_valid_utf8(s)) return std::nullopt;
  return std::string(s);
}

}  // namespace

std::optional<std::string> decode_dotnet_clipboard_string(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > kMaxClipboardBlockBytes) return std::nullopt;
  if (bytes.size() >= kSerializedMarker.size() &&
      std::memcmp(bytes.data(), kSerializedMarker.data(), kSerializedMarker.size()) == 0) {
    return decode_binary_formatter_string(bytes.subspan(kSerializedMarker.size()));
  }
  return decode_plain(bytes);
}

std::optional<std::string> read_action_drag_object(std::span<const std::uint8_t> bytes) {
  auto text = decode_dotnet_clipboard_string(bytes);
  if (!text || !action_id_of(*text)) return std::nullopt;
  return text;
}

}  // namespace vantrell
