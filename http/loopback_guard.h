#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "http/api_types.h"

// The outermost layer of every route and of the fallback: refuses what
// check_loopback_access refuses, answers preflights, and finishes every
// answer it passed on (405 as not-found, plain 400/422 as JSON 500, the JSON
// charset, the cross-origin headers).
namespace vantrell::http {

// What the guard keeps while a request it passed on is under way.
struct PassedRequest {
  std::optional<std::string> origin;
  std::string path;  // without the query; "/" when empty
};

// A finished answer (refusal or preflight), or the request goes on.
using GuardStep = std::variant<ApiResponse, PassedRequest>;

GuardStep loopback_guard_begin(const ApiRequest& request);
ApiResponse loopback_guard_finish(ApiResponse response, const PassedRequest& passed);

// Both steps around `next`, for callers that answer synchronously.
ApiResponse loopback_guard(const ApiRequest& request, const std::function<ApiResponse(const ApiRequest&)>& next);

}  // namespace vantrell::http
