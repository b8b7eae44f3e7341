#pragma once

#include <string_view>

#include "core/json/json_value.h"
#include "core/pipe_rpc/tovrask_rpc.h"

// The answers of the host requests tovrask.steps.summary.get and
// tovrask.steps.presentation.get: the automation host's own, else the local
// summary of the steps document.
namespace vantrell {

// stepCount, variableCount, statsLabel, previewText, primaryIcon.
json::Value action_steps_summary(std::string_view steps_document);
// The same followed by previewLines.
json::Value action_steps_presentation(std::string_view steps_document);

// The host's two-second presentation call: none without a connection, when
// the call fails or when the reply is null; otherwise the reply with its
// keys lower-camel-cased.
std::optional<json::Value> tovrask_presentation_call(TovraskConnections& registry, std::string_view method,
                                                     json::Value payload);

// Asks "tovrask.getActionStepsSummary" / "tovrask.getActionStepsPresentation"
// with {"Value": document}; falls back to the local answer.
json::Value steps_summary_reply(TovraskConnections& registry, std::string_view steps_document);
json::Value steps_presentation_reply(TovraskConnections& registry, std::string_view steps_document);

}  // namespace vantrell
