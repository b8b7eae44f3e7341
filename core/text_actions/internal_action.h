#pragma once

#include <string_view>

#include "core/json/json_value.h"
#include "core/text_actions/action_data.h"

namespace vantrell::text_actions {

// The fixed clean-ups named by `Type` (default "RemoveEmptyLine"):
// RemoveEmptyLine, RemoveWhiteSpaceLine, StandardText, FormatJson, ZipJson.
// Any other name fails with "Unsupported internal text action: " + name;
// input that is no JSON fails the JSON operations with the reader's message.
TextActionResult run_internal_text_action(const json::Value& data, std::string_view input);

}  // namespace vantrell::text_actions
