#include "core/text_actions/text_action_preview.h"

#include "core/base/ui_language.h"
#include "core/text_actions/text_action_list.h"

namespace vantrell::text_actions {

namespace {

std::string refusal(std::string_view chinese, std::string_view english) {
  return std::string(ui_language() == kUiLanguageEnglish ? english : chinese);
}

json::Value result(std::string output, bool input_needed, bool supported, json::Value reason, json::Value error) {
  json::Object out;
  out.push_back("output", json::Value(std::move(output)));
  out.push_back("inputNeeded", json::Value(input_needed));
  out.push_back("supported", json::Value(supported));
  out.push_back("unsupportedReason", std::move(reason));
  out.push_back("error", std::move(error));
  return json::Value(std::move(out));
}

}  // namespace

json::Value preview_text_action(const json::Value& rule, std::string_view sample, const Clock& clock) {
  const bool input_needed = text_action_needs_input(rule);
  const auto kind = strict_text_action_kind(rule);
  if (!kind) {
    return result("", input_needed, false,
                  json::Value(refusal("此操作类型不支持样例预览。", "Sample preview is unavailable for this action type.")),
                  json::Value());
  }
  if (*kind == TextActionKind::TovraskAction) {
    return result("", input_needed, false,
                  json::Value(refusal("样例预览不运行 Tovrask 动作；此入口不返回处理文本。",
                                      "Sample preview does not run Tovrask actions. This entry does not return "
                                      "processed text.")),
                  json::Value());
  }
  if (*kind == TextActionKind::ZExpression) {
    return result("", input_needed, false,
                  json::Value(refusal("样例预览不执行表达式；请在目标应用中使用该操作。",
                                      "Sample preview does not evaluate expressions. Use this action in the target "
                                      "application.")),
                  json::Value());
  }
  // The kinds left run inside the program; no service is handed over.
  TextActionRunServices services;
  services.clock = &clock;
  auto output = run_text_action(rule, sample, services);
  if (!output) return result("", input_needed, true, json::Value(), json::Value(output.error()));
  return result(std::move(*output), input_needed, true, json::Value(), json::Value());
}

}  // namespace vantrell::text_actions
