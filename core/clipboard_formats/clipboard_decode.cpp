#include "core/clipboard_formats/clipboard_decode.h"

#include "core/base/text.h"
#include "core/clipboard_formats/im_rich_document.h"

namespace vantrell {

namespace {

std::string_view as_chars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> decode_unicode_text(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2 || (bytes[0] == 0 && bytes[1] == 0)) return std::nullopt;
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto u = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (u == 0) break;
    units.push_back(u);
  }
  auto text = text::utf16_to_utf8_strict(units);
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::optional<std::string> decode_html_format_bytes(std::span<const std::uint8_t> bytes) {
  std::string_view s = as_chars(bytes);
  if (const auto nul = s.find('\0'); nul != std::string_view::npos) s = s.substr(0, nul);
  if (s.empty()) return std::nullopt;
  return text::sanitize_utf8(s);
}

std::optional<std::string> decode_rich_edit_bytes(std::span<const std::uint8_t> bytes) {
  std::string t = text::sanitize_utf8(as_chars(bytes));
  if (find_rich_edit_envelope(t)) return t;
  std::string u;
  if (bytes.size() >= 2 && bytes.size() % 2 == 0) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    while (!units.empty() && units.back() == 0) units.pop_back();
    u = text::utf16_to_utf8(units);
  }
  if (!u.empty() && find_rich_edit_envelope(u)) return u;
  if (t.find_first_not_of('\0') != std::string::npos) return t;
  if (!u.empty()) return u;
  return std::nullopt;
}

std::optional<std::string> normalize_source_url(std::string_view text) {
  const std::string_view trimmed = text::trim(text);
  if (trimmed.empty()) return std::nullopt;
  const std::size_t colon = trimmed.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  if (!is_ascii_alpha(trimmed[0])) return std::nullopt;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = trimmed[i];
    if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return std::string(trimmed);
}

}  // namespace vantrell
