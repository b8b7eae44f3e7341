#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "ui/framework/text_input.h"

// Offsets of the text inputs: byte offsets into UTF-8 text inside, UTF-16
// code units only at the platform's text-input interface.
namespace vantrell::ui {

struct ByteRange {
  std::size_t start = 0;
  std::size_t end = 0;
  bool empty() const { return start >= end; }
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// `offset` clamped to the text and moved back to the start of its character.
std::size_t clamp_to_char_boundary(std::string_view text, std::size_t offset);

// UTF-16 code units before byte `offset` (clamped and moved back first).
std::size_t utf16_offset_of(std::string_view text, std::size_t offset);

// A byte range as UTF-16 offsets; each end clamped and moved back first.
Utf16Range input_text_range(std::string_view text, ByteRange range);

// UTF-16 offsets `a` and `b`, in either order, as a byte range: the start
// rounds down to a character, the end up (a position between the halves of
// a surrogate pair takes the whole character); past the end is the length.
ByteRange utf16_range_to_byte_range(std::string_view text, std::size_t a, std::size_t b);
inline ByteRange utf16_range_to_byte_range(std::string_view text, Utf16Range r) {
  return utf16_range_to_byte_range(text, r.start, r.end);
}

// One line of text: every carriage return and line feed becomes a space (so
// CR LF becomes two spaces and the byte length is kept).
std::string to_single_line(std::string_view text);

}  // namespace vantrell::ui
