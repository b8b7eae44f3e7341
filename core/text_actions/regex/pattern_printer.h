#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "core/text_actions/regex/group_numbering.h"
#include "core/text_actions/regex/pattern_tree.h"

// Prints a pattern tree as PCRE2 syntax with every mode explicit (case,
// dot, line anchors), flat classes and our own word characters, so the
// printed pattern needs no compile options. Reversed, it prints the mirror
// image to be run over the character-reversed text.
namespace vantrell::text_actions {

// `order` maps a slot to the group number PCRE2 gives its printed group.
// With `native_word_boundary` a word boundary prints as PCRE2's own, and
// the word set and its complement as \w and \W: for texts on which
// PCRE2's word characters are the engine's (pcre2_word_chars_agree).
std::expected<void, RegexFailure> print_engine_pattern(const PatternNode& node, bool reversed,
                                                       const CaptureNames& names, const GroupNumbering& numbering,
                                                       const std::vector<std::size_t>& order, std::string& out,
                                                       bool native_word_boundary = false);

// Whether the tree holds a word boundary or non-boundary.
bool has_word_boundary(const PatternNode& node);

}  // namespace vantrell::text_actions
