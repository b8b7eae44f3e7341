#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"

// References to actions of the automation host. Items, clipboard formats,
// drag objects and menus carry such a reference as action data: a bare
// action id, or a JSON object describing the action (id, title, icon, ...).
namespace vantrell {

struct TovraskActionData {
  std::string id;  // trimmed; may be empty
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> icon;
  std::optional<std::string> template_id;
  std::optional<std::string> shared_action_id;

  friend bool operator==(const TovraskActionData&, const TovraskActionData&) = default;
};

// Action data to its fields. A trimmed text that does not begin with "{",
// "[" or '"' is the id itself (unchecked). JSON keys match ignoring ASCII
// case, the first matching member deciding; the action object is the parsed
// object when it has an `Id`, else its `Action` or `ActionItem` member.
// Errors: "Tovrask 动作数据格式无效。" (no JSON), "Tovrask 动作数据必须是对象。"
// (not an object).
Result<TovraskActionData> parse_tovrask_action_data(std::string_view data);

// The id as given when it is non-empty and holds no control character
// (below U+0020, U+007F..U+009F); else "未设置 Tovrask 动作 ID。" or
// "Tovrask 动作 ID 包含无效字符。".
Result<std::string> check_action_id(std::string_view id);

// The checked id of action data; a parse error is passed on.
Result<std::string> action_id_of(std::string_view data);

}  // namespace vantrell
