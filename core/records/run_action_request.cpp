#include "core/records/run_action_request.h"

#include <string_view>

#include "core/base/text.h"

namespace vantrell {

namespace {

const json::Value* pick(const json::Object& object, std::string_view camel, std::string_view pascal) {
  if (const json::Value* value = object.find(camel)) return value;
  return object.find(pascal);
}

RunTriggerType trigger_of(const json::Value& value) {
  if (const std::string* text = value.as_string()) {
    const std::string lowered = text::ascii_lower(text::trim(*text));
    if (lowered == "1" || lowered == "mouse") return RunTriggerType::Mouse;
    if (lowered == "2" || lowered == "keyboard") return RunTriggerType::Keyboard;
    return RunTriggerType::Unknown;
  }
  if (auto number = value.as_i64()) {
    if (*number == 1) return RunTriggerType::Mouse;
    if (*number == 2) return RunTriggerType::Keyboard;
  }
  return RunTriggerType::Unknown;
}

}  // namespace

std::optional<RunActionContext> parse_run_action_request(const json::Value* value) {
  if (!value || value->is_null()) return std::nullopt;
  RunActionContext context;
  const json::Object* object = value->as_object();
  if (!object) return context;
  // An empty id names no action.
  if (const json::Value* id = pick(*object, "actionId", "ActionId"); id && id->is_string() && !id->as_string()->empty()) {
    context.action_id = *id->as_string();
  }
  if (const json::Value* handle = pick(*object, "targetWindowHandle", "TargetWindowHandle")) {
    context.target_window_handle = handle->as_u64().value_or(0);
  }
  if (const json::Value* automatic = pick(*object, "isAutomaticRun", "IsAutomaticRun"); automatic && automatic->as_bool()) {
    context.is_automatic_run = *automatic->as_bool();
  }
  if (const json::Value* trigger = pick(*object, "triggerType", "TriggerType")) context.trigger_type = trigger_of(*trigger);
  return context;
}

}  // namespace vantrell
