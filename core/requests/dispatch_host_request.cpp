#include "core/requests/dispatch_host_request.h"

#include <string>

namespace vantrell {

HostReply dispatch_host_request(const Host& host, std::string_view body) {
  return dispatch_host_request(host, host.shared->services.request_handlers, body);
}

HostReply dispatch_host_request(const Host& host, const HostRequestHandlers& handlers, std::string_view body) {
  auto request = host_request_or_bad_reply(body);
  if (!request) return std::move(request.error());
  // Exact, case-sensitive match of the whole name as received.
  const auto handler = handlers.find(request->method);
  if (handler == handlers.end()) {
    return host_failure_reply(std::move(request->id), "Unknown method: " + request->method);
  }
  const json::Value params = request->params.value_or(json::Value());
  auto result = handler->second(host, params);
  if (!result) return host_failure_reply(std::move(request->id), result.error().to_string());
  return host_success_reply(std::move(request->id), std::move(*result));
}

}  // namespace vantrell
