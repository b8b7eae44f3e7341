#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "core/text_actions/regex/regex_options.h"

// Reading the characters and escapes of a .NET-dialect pattern, shared by the
// translation into the engine syntax. Every failure is the one message of an
// invalid class or escape.
namespace vantrell::text_actions {

inline constexpr std::string_view kInvalidPatternClass = "正则字符类无效，已停止替换。";

struct ClassCodePoint {
  char32_t value = 0;
  bool may_start_range = true;  // false only for the escape "\-"
};
// One item of a class or one character escape: a code point, or a class text
// (a shorthand class or a property) copied into the output as it is.
using ClassAtom = std::variant<ClassCodePoint, std::string>;

// The next code point; fails at the end of the pattern or on invalid UTF-8.
std::expected<char32_t, RegexFailure> next_pattern_char(std::string_view pattern, std::size_t& pos);
// Exactly `digits` hexadecimal digits (either case) naming a scalar value.
std::expected<char32_t, RegexFailure> read_hex_escape(std::string_view pattern, std::size_t& pos, int digits);
// The atom at `pos` (a backslash or a plain character); moves past it.
std::expected<ClassAtom, RegexFailure> read_class_atom(std::string_view pattern, std::size_t& pos, bool ecmascript);

// Letters, non-spacing marks, decimal digits, connector punctuation, ZWNJ
// and ZWJ.
bool is_boundary_word_char(char32_t c);
// A general category: one of C L M N P S Z or a two-letter subcategory.
bool is_unicode_category_name(std::string_view name);
// A group name: a letter, non-spacing mark or connector, then also digits.
bool is_group_name(std::string_view name);

}  // namespace vantrell::text_actions
