#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/text_actions/action_data.h"
#include "core/text_actions/text_action_rules.h"

// Running one stored rule on a text: the kind picks the runner, the rule's
// `Data` (or the kind's default) feeds it.
namespace vantrell::text_actions {

inline constexpr std::string_view kExpressionUnavailable = "无法计算表达式：Tovrask 插件未连接。";

// What running needs from outside the engine. Empty members are services
// that are absent: an expression then fails with kExpressionUnavailable and
// an automation action starts nothing.
struct TextActionRunServices {
  // The expression template evaluated over the input and turned into text;
  // none when the automation host is not connected or cannot evaluate it.
  std::function<std::optional<TextActionResult>(std::string_view expression, std::string_view input)>
      evaluate_expression;
  // Starts an automation action with the text: nothing, or the failure text.
  std::function<std::optional<std::string>(std::string_view id, std::string_view text)> start_tovrask_action;
  const Clock* clock = nullptr;  // the system clock when null
};

TextActionResult run_text_action(const TextAction& rule, std::string_view input,
                                 const TextActionRunServices& services = {});

// The expression of a ZExpression rule's data ("$={text}" when none).
std::string rule_expression(const json::Value& data);

// The paste path's clean-up: an Internal rule whose data names StandardText.
TextActionResult run_standard_text(std::string_view input);

}  // namespace vantrell::text_actions
