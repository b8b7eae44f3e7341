#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_actions/regex/regex_options.h"

// Classes of the engine syntax that translated patterns are written in:
// nested classes, "--" for difference, code-point escapes in braces,
// properties with the name in braces (general categories and "Is" blocks)
// and the Unicode shorthands \d (Nd), \s (White_Space) and \w (alphabetic,
// marks, decimal digits, connector punctuation and joiners). A class
// resolves to sorted code-point ranges, which print as one flat class so
// every runner reads the same set.
namespace vantrell::text_actions {

struct CodePointRange {
  char32_t first = 0;
  char32_t last = 0;
  friend bool operator==(const CodePointRange&, const CodePointRange&) = default;
};
using CodePointSet = std::vector<CodePointRange>;  // sorted, neither overlapping nor adjacent

inline constexpr int kClassNestingLimit = 250;

// The class at `pos` (its "["); moves past its "]".
std::expected<CodePointSet, RegexFailure> read_engine_class(std::string_view pattern, std::size_t& pos);

// The set with every simple case variant of its members added.
CodePointSet case_closure(const CodePointSet& set);
bool set_contains(const CodePointSet& set, char32_t c);
// The engine's word characters (its \w), shared by every runner's \b.
const CodePointSet& engine_word_set();
// The simple case fold of one code point, for case-insensitive comparison.
char32_t fold_case(char32_t c);

// PCRE2's spelling of the engine's \w, \d and \s sets and of their
// complements: its properties, plus the code points it is too old to know
// (PCRE2 follows an earlier Unicode version than ICU). None for other sets.
// Big flat classes run slowly in PCRE2's machine code; properties do not.
std::optional<std::string> print_shorthand_class(const CodePointSet& set);

// Whether PCRE2's own \b and \w (Unicode mode) judge every character of
// `text` as the engine's word set does; then a printed word boundary may be
// PCRE2's native one, which runs far faster than its look-around spelling.
// False when any character is one on which the two disagree (or one newer
// than PCRE2's Unicode version).
bool pcre2_word_chars_agree(std::string_view text);
// The code points on which they may disagree.
const CodePointSet& pcre2_word_disagreement();

// One flat class in the backtracking engine's syntax ("[\x{61}-\x{7a}]");
// an empty set prints as a class that matches nothing.
std::string print_flat_class(const CodePointSet& set);

}  // namespace vantrell::text_actions
