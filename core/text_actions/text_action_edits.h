#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/text_actions/text_action_rules.h"

// The three changes of the rule list, each on the caller's copy: nothing is
// changed when one fails. The caller saves the copy and only then swaps it
// in (text_action_store.h).
namespace vantrell::text_actions {

// Inserts or replaces the rule the editor sent; answers its list item.
std::expected<json::Value, std::string> upsert_text_action(TextActionList& rules, const json::Value& request);
std::expected<void, std::string> delete_text_action(TextActionList& rules, std::string_view position);
std::expected<json::Value, std::string> set_text_action_common(TextActionList& rules, std::string_view position,
                                                               std::string_view token, bool common);

}  // namespace vantrell::text_actions
