#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/text_actions/regex/regex_options.h"

// Rewrites a .NET-dialect pattern (default or ECMAScript form) into the
// engine syntax in one left-to-right pass: classes become nested classes
// with "--" for difference and code-point escapes, ECMAScript shorthands and
// boundaries become explicit sets, and, while case-insensitive, ECMAScript
// cased characters become explicit case sets. Constructs the automaton
// engine cannot run are copied as they are for the compiler to route.
namespace vantrell::text_actions {

std::expected<std::string, RegexFailure> translate_pattern(std::string_view pattern, RegexOptions options);

}  // namespace vantrell::text_actions
