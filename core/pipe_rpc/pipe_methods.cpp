#include "core/pipe_rpc/pipe_methods.h"

#include <fmt/format.h>

#include "core/base/text.h"

namespace vantrell {

namespace {

json::Value run_verb_method(const PipeMethodServices& services, const json::Value& params) {
  const json::Object* object = params.as_object();
  if (!object) return false;
  const json::Value* line_value = object->find("Line");
  if (!line_value) line_value = object->find("line");
  std::string_view line;
  if (line_value && line_value->is_string()) line = *line_value->as_string();
  line = text::trim(line);
  if (line.empty()) return false;
  const json::Value* context_value = nullptr;
  for (std::string_view key : {"RunContext", "runContext", "Context", "context"}) {
    if ((context_value = object->find(key))) break;
  }
  if (!services.run_verb) return false;
  return services.run_verb(line, parse_run_action_request(context_value)).has_value();
}

}  // namespace

Result<json::Value> dispatch_pipe_request(const PipeMethodServices& services, std::string_view method,
                                          const json::Value& params) {
  if (method == "vantrell.runVerb") return run_verb_method(services, params);
  if (method == "vantrell.getFileVersion") return json::Value(services.version);
  if (method == "vantrell.getIsDebugConfiguration") return json::Value(false);
  if (method == "vantrell.requestGracefulShutdown") {
    // Without the host's shutdown request an empty answer would tell the
    // plug-in the program is closing when it is not.
    if (!services.request_graceful_shutdown) return fail(Error::other("Graceful shutdown is not available."));
    services.request_graceful_shutdown();
    return json::Value();
  }
  return fail(Error::other(fmt::format("Unknown pipe RPC method '{}'.", method)));
}

std::optional<PipeRpcMessage> handle_pipe_request(const PipeMethodServices& services, const PipeRpcMessage& message) {
  if (message.type != "request") return std::nullopt;
  const json::Value params = message.payload.value_or(json::Value());
  auto result = dispatch_pipe_request(services, message.method.value_or(""), params);
  PipeRpcMessage reply;
  reply.id = message.id;
  if (result) {
    reply.type = "response";
    if (!result->is_null()) reply.payload = std::move(*result);
    return reply;
  }
  const std::string text = result.error().to_string();
  return pipe_error_message(message.id,
                            text.find("Unknown pipe RPC method") != std::string::npos ? "method_not_found" : "remote_error",
                            text);
}

PipeRequestHandler make_pipe_request_handler(PipeMethodServices services) {
  auto shared = std::make_shared<const PipeMethodServices>(std::move(services));
  return [shared](const PipeRpcMessage& message) { return handle_pipe_request(*shared, message); };
}

}  // namespace vantrell
