#include "ui/toolkit/text_ranges.h"

#include <algorithm>

#include "core/base/text.h"

namespace vantrell::ui {

namespace {

// Byte length of the UTF-8 sequence led by `lead` (1 for a stray byte).
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Walks characters counting UTF-16 units until `units` is reached: the byte
// offset there, rounded down (`round_up` false) or up within a character
// that straddles it.
std::size_t byte_at_units(std::string_view text, std::size_t units, bool round_up) {
  std::size_t pos = 0;
  std::size_t counted = 0;
  while (pos < text.size()) {
    if (counted >= units) return pos;
    const std::size_t len = std::min(sequence_length(static_cast<unsigned char>(text[pos])), text.size() - pos);
    const std::size_t width = len == 4 ? 2 : 1;
    if (counted + width > units) return round_up ? pos + len : pos;  // inside a surrogate pair
    counted += width;
    pos += len;
  }
  return text.size();
}

}  // namespace

std::size_t clamp_to_char_boundary(std::string_view text, std::size_t offset) {
  return text::floor_char_boundary(text, std::min(offset, text.size()));
}

std::size_t utf16_offset_of(std::string_view text, std::size_t offset) {
  return text::utf16_length(text.substr(0, clamp_to_char_boundary(text, offset)));
}

Utf16Range input_text_range(std::string_view text, ByteRange range) {
  return {utf16_offset_of(text, range.start), utf16_offset_of(text, range.end)};
}

ByteRange utf16_range_to_byte_range(std::string_view text, std::size_t a, std::size_t b) {
  const std::size_t low = std::min(a, b);
  const std::size_t high = std::max(a, b);
  const std::size_t start = byte_at_units(text, low, false);
  if (a == b) return {start, start};
  return {start, byte_at_units(text, high, true)};
}

std::string to_single_line(std::string_view text) {
  std::string out(text);
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

}  // namespace vantrell::ui
