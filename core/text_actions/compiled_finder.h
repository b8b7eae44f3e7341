#pragma once

#include "core/base/clock.h"
#include "core/text_actions/regex/compile_action_regex.h"
#include "core/text_actions/regex_replace.h"

namespace vantrell::text_actions {

// The search of a compiled rule pattern as the replacement loop asks for
// it. PCRE2 groups are put into their slots; the directional executor tries
// one start position after another, all of one search sharing its budget,
// and reports each slot's final capture. The finder is bound to one searched
// text (its position table is built on the first search).
MatchFinder compiled_match_finder(const CompiledActionRegex& compiled, const Clock& clock,
                                  const ExecutorLimits& limits = {});

}  // namespace vantrell::text_actions
