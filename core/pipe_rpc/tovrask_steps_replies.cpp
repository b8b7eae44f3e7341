#include "core/pipe_rpc/tovrask_steps_replies.h"

#include <array>
#include <span>

#include "core/base/log.h"
#include "core/list_items/steps_summary_value.h"

namespace vantrell {

namespace {

json::Value reply_of(std::string_view steps_document, std::span<const std::string_view> keys) {
  const json::Value full = steps_presentation_value(steps_document);
  json::Object out;
  for (std::string_view key : keys) {
    const json::Value* value = full.find(key);
    out.push_back(std::string(key), value ? *value : json::Value());
  }
  return json::Value(std::move(out));
}

json::Value document_payload(std::string_view steps_document) {
  json::Object payload;
  payload.push_back("Value", json::Value(steps_document));
  return json::Value(std::move(payload));
}

}  // namespace

json::Value action_steps_summary(std::string_view steps_document) {
  static constexpr std::array<std::string_view, 5> kKeys = {"stepCount", "variableCount", "statsLabel",
                                                            "previewText", "primaryIcon"};
  return reply_of(steps_document, kKeys);
}

json::Value action_steps_presentation(std::string_view steps_document) {
  static constexpr std::array<std::string_view, 6> kKeys = {"stepCount",   "variableCount", "statsLabel",
                                                            "previewText", "primaryIcon",   "previewLines"};
  return reply_of(steps_document, kKeys);
}

std::optional<json::Value> tovrask_presentation_call(TovraskConnections& registry, std::string_view method,
                                                     json::Value payload) {
  TovraskConnectionPtr connection = active_plugin_connection(registry);
  if (!connection) return std::nullopt;
  auto result = tovrask_rpc_call(*connection, method, std::move(payload), std::chrono::seconds(2));
  if (!result) {
    log::target("vantrell_core::host")
        .debug("Tovrask presentation unavailable; using offline data method={} error={}", method,
               result.error().to_string());
    return std::nullopt;
  }
  if (result->is_null()) return std::nullopt;
  return camel_case_keys(std::move(*result));
}

json::Value steps_summary_reply(TovraskConnections& registry, std::string_view steps_document) {
  if (auto remote = tovrask_presentation_call(registry, "tovrask.getActionStepsSummary", document_payload(steps_document))) {
    return std::move(*remote);
  }
  return action_steps_summary(steps_document);
}

json::Value steps_presentation_reply(TovraskConnections& registry, std::string_view steps_document) {
  if (auto remote =
          tovrask_presentation_call(registry, "tovrask.getActionStepsPresentation", document_payload(steps_document))) {
    return std::move(*remote);
  }
  return action_steps_presentation(steps_document);
}

}  // namespace vantrell
