#include "core/text_actions/run_text_action.h"

#include "core/text_actions/internal_action.h"
#include "core/text_actions/pair_action.h"
#include "core/text_actions/regex_replace_action.h"

namespace vantrell::text_actions {

std::string rule_expression(const json::Value& data) {
  const json::Value* value = nullptr;
  if (const json::Object* object = data.as_object()) {
    value = object->find("Expresstion");
    if (value == nullptr) value = object->find("Expression");
    if (value == nullptr) value = object->find("expresstion");
  }
  if (value != nullptr && value->is_string()) return *value->as_string();
  return "$={text}";
}

TextActionResult run_text_action(const TextAction& rule, std::string_view input,
                                 const TextActionRunServices& services) {
  const TextActionKind kind = rule_kind(rule);
  const json::Value data = rule_data(rule);
  switch (kind) {
    case TextActionKind::Pair:
      return run_pair_action(data, input);
    case TextActionKind::Send: {
      const auto text = data_text(data, "Text");
      return std::string(text.value_or(""));
    }
    case TextActionKind::Internal:
      return run_internal_text_action(data, input);
    case TextActionKind::SingleReplace:
      return run_regex_replace_action(data, input, services.clock ? *services.clock : system_clock());
    case TextActionKind::ZExpression: {
      if (!services.evaluate_expression) return std::unexpected(std::string(kExpressionUnavailable));
      auto result = services.evaluate_expression(rule_expression(data), input);
      if (!result) return std::unexpected(std::string(kExpressionUnavailable));
      return *result;
    }
    case TextActionKind::TovraskAction: {
      const auto id = data_text(data, "Id");
      if (id && !id->empty() && services.start_tovrask_action) {
        if (auto failed = services.start_tovrask_action(*id, input)) return std::unexpected(std::move(*failed));
      }
      return std::string(input);
    }
  }
  return std::string(input);
}

TextActionResult run_standard_text(std::string_view input) {
  json::Object data;
  data.push_back("Type", json::Value("StandardText"));
  json::Object rule;
  rule.push_back("Type", json::Value("Internal"));
  rule.push_back("Data", json::Value(std::move(data)));
  return run_text_action(json::Value(std::move(rule)), input);
}

}  // namespace vantrell::text_actions
