#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The Unicode forms the matcher compares in: UTF-16 units, NFKC, upper-case
// folding of single units and the full lower-case mapping of characters.
// Tables are built once per process from ICU and shared read-only.
namespace vantrell::search {

// CJK Unified Ideographs, Extension A and the Compatibility Ideographs.
inline bool is_cjk(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
}
// The block that has pinyin readings.
inline bool is_pinyin_ideograph(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

// Every CJK character of the block lies in the BMP, so one unit decides.
bool contains_cjk_units(std::u16string_view units);

// ASCII letters to upper case; a surrogate unchanged; any other unit to the
// first unit of its full upper-case mapping ('ß' -> 'S', 'ı' -> 'I').
char16_t fold_upper(char16_t unit);
inline bool equal_ignore_case(char16_t a, char16_t b) { return a == b || fold_upper(a) == fold_upper(b); }

// The character at `at`: a surrogate pair is one character of two units, a
// lone surrogate reads as U+FFFD of one unit. Sets `width`.
char32_t decode_at(std::u16string_view units, std::size_t at, std::size_t& width);

// Appends the full lower-case mapping of one character (1 to 3 characters).
void append_lower(std::u16string& out, char32_t c);
// The same into `out` (room for 8 units); answers the number of units.
std::size_t lower_units(char32_t c, char16_t* out);
// The full lower-case mapping of every character of the text.
std::u16string lower_full(std::u16string_view units);

// NFKC. Text that is already in that form comes back unchanged.
std::u16string nfkc(std::u16string_view units);
// Whether NFKC leaves the text as it is (no allocation when it does).
bool is_nfkc(std::u16string_view units);

bool is_white_space_unit(char16_t unit);
// Without leading and trailing White_Space characters.
std::u16string_view trim_units(std::u16string_view units);

// Leftmost index at which `needle` occurs, comparing folded units; an empty
// needle is found at 0; npos when absent or longer than the text.
std::size_t find_ignore_case(std::u16string_view haystack, std::u16string_view needle);
bool starts_with_ignore_case(std::u16string_view text, std::u16string_view prefix);

}  // namespace vantrell::search
