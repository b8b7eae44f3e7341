#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/text_actions/text_action_rules.h"

// The views of rules that the editor, the launcher and the super menu show:
// list items with summaries and tokens, the editor's choice lists, menu
// titles, and the launcher's filter. Nothing here writes.
namespace vantrell::text_actions {

// {"actions", "types", "internalTypes", "regexOptions"}.
json::Value build_text_action_list(const TextActionList& rules);
json::Value text_action_list_item(const TextAction& rule, std::string_view id);

json::Value text_action_kind_choices();
json::Value internal_operation_choices();
json::Value regex_option_choices();

std::string text_action_summary(const json::Value& data, std::string_view kind_name, std::string_view kind_label);
bool text_action_needs_input(const TextAction& rule);
std::string text_action_menu_description(const TextAction& rule);
std::string text_action_menu_title(const TextAction& rule);

struct TextActionFilter {
  std::string category = "all";  // "all", "insert", "external", "transform"
  bool common_only = false;
  std::optional<std::string> group;
  std::vector<std::string> words;  // lower-cased
};

// The next list item at or after `cursor` that passes, moving the cursor
// past it; none at the end.
std::optional<json::Value> next_matching_text_action(const std::vector<json::Value>& items, std::size_t& cursor,
                                                     const TextActionFilter& filter);

// The query cut at white space and lower-cased (full Unicode rules).
std::vector<std::string> search_words(std::string_view query);

std::vector<json::Value> search_text_actions(const std::vector<json::Value>& items, std::string_view category,
                                             const std::optional<std::string>& group, bool common_only,
                                             std::string_view query);

}  // namespace vantrell::text_actions
