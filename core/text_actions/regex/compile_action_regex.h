#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/patterns/pattern.h"
#include "core/text_actions/regex/directional.h"
#include "core/text_actions/regex/group_numbering.h"
#include "core/text_actions/regex/regex_options.h"

// Compiling a replacement rule's pattern: options checked, pattern
// translated, then routed. What the automaton syntax reads runs on PCRE2 as
// printed from our tree; the rest is masked, parsed as the superset and
// either printed for PCRE2 (look-around, atomic groups, backreferences) or
// compiled for our directional executor. Nothing is cached between runs.
namespace vantrell::text_actions {

enum class RegexRoute { Automaton, Backtracking, Directional };

struct CompiledActionRegex {
  RegexRoute route = RegexRoute::Automaton;
  CaptureNames names;
  GroupNumbering numbering;
  // Automaton and Backtracking: the PCRE2 pattern and, per PCRE2 group
  // number, the slot it fills (group 0 is slot 0).
  std::shared_ptr<const Pattern> pattern;
  std::vector<std::size_t> group_slots;
  // The same pattern with PCRE2's own word boundaries, for texts on which
  // PCRE2's word characters are the engine's; none without boundaries.
  std::shared_ptr<const Pattern> native_boundary_pattern;
  // Directional.
  std::shared_ptr<const DirectionalProgram> program;
  bool right_to_left = false;
  bool ecmascript = false;
};

// Every PCRE2 search of a rule stops at this many backtracking steps.
inline constexpr std::uint32_t kRuleMatchLimit = 100'000;

std::expected<CompiledActionRegex, RegexFailure> compile_action_regex(std::string_view pattern,
                                                                      RegexOptions options);

// The advanced route on a translated pattern.
std::expected<CompiledActionRegex, RegexFailure> compile_advanced_pattern(std::string_view translated,
                                                                          RegexOptions options);

// The marker prefix: "VantrellRef" and as many "X" as keep it out of the text.
std::string marker_prefix_for(std::string_view translated);

// PCRE2 options for a rule pattern: JIT, the match limit and bounded memory.
PatternOptions rule_pattern_options();

}  // namespace vantrell::text_actions
