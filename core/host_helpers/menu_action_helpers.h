#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"

// Small shared pieces of the menu requests: the result every menu action
// answers, the menu action names, a favourites request's folder id and the
// boolean option of the verbs.
namespace vantrell {

enum class MenuRefresh { None, Node, Root };

// {closeMenu, refresh, patchedItem, message ""}.
json::Value build_menu_action_result(bool close_menu, MenuRefresh refresh, json::Value patched_item = {});

// One of "text", "file", "favor", "super", "window", "reopen", "bookmarks",
// "clipboard" after ASCII lower-casing (nothing trimmed).
bool is_menu_action_name(std::string_view text);
// Trimmed and lower-cased when that is a menu action, else "super".
std::string normalize_menu_action(std::string_view text);
// The menu kind of an action ("super" is "favor"; "reopen" has none).
std::optional<std::string> menu_kind_for_action(std::string_view text);

// `parentId` (used even when it is not text), else `favorId`: the trimmed
// text when not empty.
std::optional<std::string> favor_parent_id_param(const json::Value& params);

// The value of the option at `position`: true without a value or before the
// next option; else moves onto the value, which is true for "1", "yes",
// "true" (ASCII case ignored).
bool parse_flag_value(const std::vector<std::string>& arguments, std::size_t& position);

}  // namespace vantrell
