#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

// The texts of the record readers' errors. Callers and logs rely on them, so
// every reader builds its messages here.
namespace vantrell::json {

// What was found, as named in "invalid type" messages: "null",
// "boolean `true`", "integer `5`", "floating point `1.5`", "string \"x\"",
// "sequence" or "map".
std::string describe_value(const Value& v);
std::string describe_number(std::string_view literal);
std::string describe_string(std::string_view text);

// A list of names for "expected ...": "`a`", "`a` or `b`",
// "one of `a`, `b`, `c`", or "there are no fields" when empty.
std::string expected_one_of(std::span<const std::string_view> names);

std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
std::string unknown_field(std::string_view key, std::span<const std::string_view> expected);
std::string unknown_variant(std::string_view text, std::span<const std::string_view> expected);
std::string invalid_type(std::string_view found, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);

// "struct Preset with 3 elements" / "struct ClipProcessFilterSpec with 1 element".
std::string struct_with_elements(std::string_view name, std::size_t fields);

inline constexpr std::string_view kFewerElements = "fewer elements in array";
inline constexpr std::string_view kInvalidNumber = "invalid number";
inline constexpr std::string_view kNumberOutOfRange = "number out of range";

}  // namespace vantrell::json
