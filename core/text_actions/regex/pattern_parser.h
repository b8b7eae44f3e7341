#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/text_actions/regex/pattern_tree.h"

// Our parser of the engine syntax that translated patterns are written in,
// and of its superset that masked patterns use on the advanced route.
// Classes resolve into code-point sets; inline options are applied while
// reading, so every leaf carries its own case, dot and line modes. No
// construct may nest deeper than 250 levels.
namespace vantrell::text_actions {

inline constexpr int kPatternNestingLimit = 250;

struct ParseFlags {
  bool ignore_case = false;  // i
  bool multiline = false;    // m
  bool dot_all = false;      // s
  bool extended = false;     // x
  bool explicit_capture = false;  // n
};

enum class ParseMode {
  // What the automaton engine reads: no backreferences, look-around, atomic
  // groups, conditionals, \G or \Z, and only letter-led group names.
  Automaton,
  // The masked superset: look-around, atomic groups and conditionals whose
  // condition is a group; group names are taken as written.
  Masked,
};

// The parse, or the parser's own error text (with the byte offset).
std::expected<PatternNode, std::string> parse_pattern(std::string_view pattern, ParseMode mode, ParseFlags flags);

}  // namespace vantrell::text_actions
