#pragma once

#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_actions/regex/regex_options.h"

// Case equivalence for the ECMAScript form of rule patterns: while
// case-insensitive, cased characters and classes are spelled out as explicit
// code-point sets inside a group that turns the engine's own case folding
// off. Unless CultureInvariant is set, I, i and U+0130 count as one letter.
namespace vantrell::text_actions {

// Lower-case key -> its equivalence list: the key first, then every code
// point of U+0000..U+FFFF whose full lower-case mapping is exactly that key,
// ascending. Iterated in ascending key order.
using CaseEquivalenceTable = std::map<char32_t, std::vector<char32_t>>;

CaseEquivalenceTable build_case_equivalence_table();
// The process-wide table, built on first use and never changed afterwards.
const CaseEquivalenceTable& case_equivalence_table();

// The lower-case mapping of `c` when it is a single code point, else `c`.
char32_t single_lower_case(char32_t c);

// "\x{" + lower-case hexadecimal without leading zeros + "}".
void append_code_point_escape(std::string& out, char32_t c);
std::string code_point_escape(char32_t c);

// The explicit set of one character: "(?-i:[" + escapes + "])".
std::string expand_char_cases(char32_t c, bool culture_invariant);

// One ECMAScript class from its translated inside `items` (no brackets, no
// leading ^). Case-insensitive, the class gains every case form of its
// members; the negation applies after that expansion.
std::expected<std::string, RegexFailure> build_ecmascript_class(std::string_view items, bool negated,
                                                                 bool ignore_case, bool culture_invariant);

// Equal code point by code point after folding (the dotted-I rule unless
// `culture_invariant`); texts of different lengths are never equal.
bool strings_equal_ignoring_case(std::string_view a, std::string_view b, bool culture_invariant);

}  // namespace vantrell::text_actions
