#include "core/host_helpers/menu_action_helpers.h"

#include <algorithm>
#include <array>

#include "core/base/text.h"

namespace vantrell {

namespace {

constexpr std::array<std::string_view, 8> kMenuActions = {"text",   "file",   "favor",     "super",
                                                          "window", "reopen", "bookmarks", "clipboard"};

std::string_view refresh_name(MenuRefresh refresh) {
  switch (refresh) {
    case MenuRefresh::Node:
      return "Node";
    case MenuRefresh::Root:
      return "Root";
    case MenuRefresh::None:
      break;
  }
  return "None";
}

}  // namespace

json::Value build_menu_action_result(bool close_menu, MenuRefresh refresh, json::Value patched_item) {
  json::Object result;
  result.push_back("closeMenu", json::Value(close_menu));
  result.push_back("refresh", json::Value(std::string(refresh_name(refresh))));
  result.push_back("patchedItem", std::move(patched_item));
  result.push_back("message", json::Value(std::string()));
  return json::Value(std::move(result));
}

bool is_menu_action_name(std::string_view text) {
  return std::ranges::find(kMenuActions, text::ascii_lower(text)) != kMenuActions.end();
}

std::string normalize_menu_action(std::string_view text) {
  const std::string lowered = text::ascii_lower(text::trim(text));
  return is_menu_action_name(lowered) ? lowered : std::string("super");
}

std::optional<std::string> menu_kind_for_action(std::string_view text) {
  const std::string lowered = text::ascii_lower(text::trim(text));
  if (lowered == "super") return std::string("favor");
  if (lowered == "reopen" || !is_menu_action_name(lowered)) return std::nullopt;
  return lowered;
}

std::optional<std::string> favor_parent_id_param(const json::Value& params) {
  const json::Object* object = params.as_object();
  if (object == nullptr) return std::nullopt;
  const json::Value* value = object->find("parentId");
  if (value == nullptr) value = object->find("favorId");
  const std::string* text = value != nullptr ? value->as_string() : nullptr;
  if (text == nullptr) return std::nullopt;
  const std::string_view trimmed = text::trim(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

bool parse_flag_value(const std::vector<std::string>& arguments, std::size_t& position) {
  const std::size_t next = position + 1;
  if (next >= arguments.size()) return true;
  const std::string& value = arguments[next];
  if (value.empty()) {
    position = next;
    return false;
  }
  if (value.starts_with('-')) return true;
  position = next;
  const std::string lowered = text::ascii_lower(value);
  return lowered == "1" || lowered == "yes" || lowered == "true";
}

}  // namespace vantrell
