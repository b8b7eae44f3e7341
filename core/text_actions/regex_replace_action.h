#pragma once

#include <string_view>

#include "core/base/clock.h"
#include "core/json/json_value.h"
#include "core/text_actions/action_data.h"
#include "core/text_actions/regex_replace.h"

namespace vantrell::text_actions {

// A `SingleReplace` rule on a text: escapes expanded, then either the
// literal route or the regular-expression route (pattern compiled afresh,
// template parsed against its groups, every match replaced). Any failure
// answers its message and no output.
TextActionResult run_regex_replace_action(const json::Value& data, std::string_view input,
                                          const Clock& clock = system_clock(), const ReplaceLimits& limits = {});

}  // namespace vantrell::text_actions
