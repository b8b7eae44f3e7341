#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small text helpers shared by the whole core. Texts are UTF-8 std::string;
// std::u16string only where UTF-16 units are counted.
namespace vantrell::text {

// The Unicode White_Space characters: U+0009..U+000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool is_white_space(char32_t c);

// Removes leading and trailing White_Space characters.
std::string_view trim(std::string_view s);
std::string_view trim_start(std::string_view s);
std::string_view trim_end(std::string_view s);
// Empty after trimming.
bool is_blank(std::string_view s);

// The text of an optional, or an empty view when absent.
inline std::string_view or_empty(const std::optional<std::string>& s) { return s ? std::string_view(*s) : std::string_view(); }

// The parts with `separator` between each two.
std::string join(const std::vector<std::string>& parts, std::string_view separator);

// "&", the double quote, "<" and ">" as "&amp;", "&quot;", "&lt;" and "&gt;",
// for plain text placed into HTML or XML; everything else unchanged.
std::string escape_xml_text(std::string_view text);

// Folding that changes only A..Z.
std::string ascii_lower(std::string_view s);
char ascii_lower(char c);
bool equals_ascii_ci(std::string_view a, std::string_view b);
bool starts_with_ascii_ci(std::string_view s, std::string_view prefix);

// Decodes one scalar value at `pos`; on success advances `pos`. Invalid or
// truncated sequences, surrogates and overlong forms give nullopt and leave
// `pos` unchanged.
std::optional<char32_t> decode_utf8_at(std::string_view s, std::size_t& pos);
void append_utf8(std::string& out, char32_t c);
bool is_valid_utf8(std::string_view s);
// Invalid sequences become U+FFFD (one per maximal invalid prefix byte).
std::string sanitize_utf8(std::string_view s);

// Number of Unicode scalar values (an invalid byte counts as one).
std::size_t scalar_count(std::string_view s);
// The first `max_scalars` scalar values.
std::string_view take_scalars(std::string_view s, std::size_t max_scalars);
// The longest prefix of at most `max_bytes` bytes that does not end inside a
// UTF-8 sequence.
std::string_view take_bytes(std::string_view s, std::size_t max_bytes);
// Byte offset of the start of the scalar that contains `offset` (moves left
// over continuation bytes).
std::size_t floor_char_boundary(std::string_view s, std::size_t offset);

// UTF-8 -> UTF-16. `utf8_to_utf16` replaces invalid input with U+FFFD;
// `utf8_to_utf16_strict` refuses it.
std::u16string utf8_to_utf16(std::string_view s);
std::optional<std::u16string> utf8_to_utf16_strict(std::string_view s);
// UTF-16 -> UTF-8. Unpaired surrogates become U+FFFD in the lossy form and
// are refused by the strict form.
std::string utf16_to_utf8(std::u16string_view s);
std::optional<std::string> utf16_to_utf8_strict(std::u16string_view s);
// UTF-16 code units the UTF-8 text occupies (invalid bytes count as one unit).
std::size_t utf16_length(std::string_view s);

}  // namespace vantrell::text
