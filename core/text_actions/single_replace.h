#pragma once

#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/text_actions/action_data.h"
#include "core/text_actions/regex/regex_options.h"
#include "core/text_actions/regex_replace.h"

namespace vantrell::text_actions {

// The `Data` of a replacement rule, escapes already expanded: `Pattern`
// after `EscapePattern` (default false), `ReplaceMent` after
// `EscapeReplaceMent` (default true). `Options` is read only with `UseRegex`.
struct SingleReplaceData {
  std::string pattern;
  std::string replacement;
  bool use_regex = false;
  RegexOptions options = 0;
};

SingleReplaceData read_single_replace_data(const json::Value& data);

// The literal route: every occurrence of `pattern`, left to right without
// overlap and case-sensitively, replaced by `replacement` as it is. An empty
// pattern fails with "查找内容不能为空。". The output is capped like a
// regular-expression replacement's (ReplaceLimits).
TextActionResult replace_literally(std::string_view input, std::string_view pattern, std::string_view replacement,
                                   std::size_t min_output_cap = ReplaceLimits{}.min_output_cap);

}  // namespace vantrell::text_actions
