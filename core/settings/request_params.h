#pragma once

#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_value.h"

// The ids that host requests carry in their parameters, read by one rule
// for every handler. Keys are looked up only in an object and matched
// exactly; any other parameter value counts as an object without keys.
namespace vantrell {

// The canonical settings page of `configId`; "configId is required." when it
// is missing, not a text or blank.
Result<std::string> param_config_id(const json::Value& params);

// The first non-empty text of `id`, `itemId`, `endId`, unchanged; else
// "endId is required.".
Result<std::string> param_item_id(const json::Value& params);

// The non-blank texts of the array `ids`, trimmed, in order, duplicates
// kept; other elements are skipped.
std::vector<std::string> param_item_ids(const json::Value& params);

// As param_item_ids, but "Request body is required." for null parameters
// and "ids is empty." when no id remains.
Result<std::vector<std::string>> require_item_ids(const json::Value& params);

}  // namespace vantrell
