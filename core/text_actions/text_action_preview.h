#pragma once

#include <string_view>

#include "core/json/json_value.h"
#include "core/text_actions/run_text_action.h"

namespace vantrell::text_actions {

// What a rule being edited makes of a sample text: {"output", "inputNeeded",
// "supported", "unsupportedReason", "error"}. Never starts an automation
// action or evaluates an expression; never fails outside the result.
json::Value preview_text_action(const json::Value& rule, std::string_view sample, const Clock& clock = system_clock());

}  // namespace vantrell::text_actions
