#include "core/text_actions/regex_replace_action.h"

#include "core/text_actions/compiled_finder.h"
#include "core/text_actions/regex/compile_action_regex.h"
#include "core/text_actions/replacement_template.h"
#include "core/text_actions/single_replace.h"

namespace vantrell::text_actions {

TextActionResult run_regex_replace_action(const json::Value& data, std::string_view input, const Clock& clock,
                                          const ReplaceLimits& limits) {
  const SingleReplaceData rule = read_single_replace_data(data);
  if (!rule.use_regex) return replace_literally(input, rule.pattern, rule.replacement, limits.min_output_cap);
  auto compiled = compile_action_regex(rule.pattern, rule.options);
  if (!compiled) return std::unexpected(compiled.error());
  auto pieces = parse_replacement_template(rule.replacement, template_groups(compiled->names, compiled->numbering),
                                           compiled->ecmascript);
  if (!pieces) return std::unexpected(pieces.error());
  ExecutorLimits executor;
  executor.max_time = limits.time_budget;
  ReplaceLimits loop = limits;
  // A PCRE2 search stops at its match limit, so a few of them between two
  // reads of the clock cannot overrun the budget by much.
  if (compiled->route != RegexRoute::Directional) loop.searches_per_clock_read = 16;
  return replace_matches(input, *pieces, compiled->right_to_left, compiled_match_finder(*compiled, clock, executor),
                         clock, loop);
}

}  // namespace vantrell::text_actions
