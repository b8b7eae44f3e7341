#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/json/json_value.h"
#include "core/pipe_rpc/pipe_frame.h"
#include "core/records/run_action_request.h"

// The four methods the automation host's plug-in calls on the program. The
// link knows nothing of the host: the host hands it these callables, each
// of which does its own locking.
namespace vantrell {

struct PipeMethodServices {
  // Runs one trimmed verb line; only success or failure reaches the peer.
  std::function<Result<json::Value>(std::string_view line, const std::optional<RunActionContext>& context)> run_verb;
  // Saves the final window state, announces the shutdown and posts the
  // quit command; returns at once. Empty: the method fails.
  std::function<void()> request_graceful_shutdown;
  std::string version;  // the program's version text
};

// Gives a reply, or none for a message that is not a request. May be called
// from several threads at once.
using PipeRequestHandler = std::function<std::optional<PipeRpcMessage>(const PipeRpcMessage&)>;

Result<json::Value> dispatch_pipe_request(const PipeMethodServices& services, std::string_view method,
                                          const json::Value& params);

std::optional<PipeRpcMessage> handle_pipe_request(const PipeMethodServices& services, const PipeRpcMessage& message);

// The shared handler of one connection around its own copy of the services.
PipeRequestHandler make_pipe_request_handler(PipeMethodServices services);

}  // namespace vantrell
