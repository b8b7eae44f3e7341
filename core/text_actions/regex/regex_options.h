#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

// The option bits of a replacement rule's pattern, numbered like the .NET
// regular-expression options, and the reader of group numbers written in
// patterns and replacement templates. Failures are the messages shown to the
// user as the reason a replacement stopped.
namespace vantrell::text_actions {

using RegexOptions = std::uint32_t;

namespace regex_option {
inline constexpr RegexOptions IgnoreCase = 1;
inline constexpr RegexOptions Multiline = 2;
inline constexpr RegexOptions ExplicitCapture = 4;
inline constexpr RegexOptions Compiled = 8;  // accepted, no effect
inline constexpr RegexOptions Singleline = 16;
inline constexpr RegexOptions IgnorePatternWhitespace = 32;
inline constexpr RegexOptions RightToLeft = 64;
inline constexpr RegexOptions ECMAScript = 256;
inline constexpr RegexOptions CultureInvariant = 512;
inline constexpr RegexOptions NonBacktracking = 1024;
// Every bit that names an option; 128 and everything above 1024 do not.
inline constexpr RegexOptions Accepted = 0x77F;
}  // namespace regex_option

inline bool has_option(RegexOptions options, RegexOptions bit) { return (options & bit) != 0; }

// The `Options` value of a rule: a JSON integer that fits a signed 64-bit
// integer gives its low 32 bits; a missing value (null pointer), another
// type, a fraction or an out-of-range number gives 0.
RegexOptions regex_options_from_json(const json::Value* value);

// A message that stops the replacement, handed on unchanged.
using RegexFailure = std::string;

// Refuses option combinations the engines cannot run; the first failing
// check decides.
std::expected<void, RegexFailure> check_regex_options(RegexOptions options);

// An optional sign and ASCII decimal digits (leading zeros allowed) that fit
// a signed 32-bit integer.
std::expected<std::int32_t, RegexFailure> parse_group_number(std::string_view text);

}  // namespace vantrell::text_actions
