#include "core/host_helpers/automation_steps.h"

#include "core/host_helpers/request_helpers.h"
#include "core/pipe_rpc/tovrask_steps_replies.h"

namespace vantrell {

namespace {

constexpr std::string_view kBrowserUnavailableMessage = "无法获取浏览器标签，请确认 Tovrask 插件与浏览器扩展已连接";

TovraskConnections& connections(const Host& host) { return *host.cells->tovrask_link.connections; }

}  // namespace

json::Value steps_summary_request(const Host& host, const json::Value& params) {
  return steps_summary_reply(connections(host), action_step_data_text(params));
}

json::Value steps_presentation_request(const Host& host, const json::Value& params) {
  return steps_presentation_reply(connections(host), action_step_data_text(params));
}

json::Value action_metadata_batch_request(const Host& host, const json::Value& params) {
  json::Value ids = json::Value(json::Array{});
  if (const json::Object* object = params.as_object()) {
    const json::Value* given = object->find("actionIds");
    if (given == nullptr) given = object->find("ids");
    if (given != nullptr && given->is_array()) ids = *given;
  }
  json::Object payload;
  payload.push_back("Items", std::move(ids));
  auto answer = tovrask_presentation_call(connections(host), "tovrask.getActionMetadataBatch",
                                          json::Value(std::move(payload)));
  if (answer && answer->is_array()) return std::move(*answer);
  return json::Value(json::Array{});
}

std::expected<json::Value, std::string> call_browser_method(const Host& host, std::string_view method) {
  TovraskConnectionPtr connection = active_plugin_connection(connections(host));
  if (!connection) return std::unexpected(std::string(kBrowserUnavailableMessage));
  auto answer = tovrask_rpc_call(*connection, method, json::Value(), std::chrono::seconds(4));
  if (!answer) return std::unexpected(answer.error().message);
  return std::move(*answer);
}

void register_automation_step_requests(HostRegistrations& registrations) {
  auto& handlers = registrations.services.request_handlers;
  handlers.emplace("tovrask.steps.summary.get", [](const Host& host, const json::Value& params) {
    return Result<json::Value>(steps_summary_request(host, params));
  });
  handlers.emplace("tovrask.steps.presentation.get", [](const Host& host, const json::Value& params) {
    return Result<json::Value>(steps_presentation_request(host, params));
  });
  handlers.emplace("tovrask.action.metadata.batch.get", [](const Host& host, const json::Value& params) {
    return Result<json::Value>(action_metadata_batch_request(host, params));
  });
}

}  // namespace vantrell
