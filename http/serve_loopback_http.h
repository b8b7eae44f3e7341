#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/runtime.h"
#include "http/api_server.h"
#include "http/api_state.h"
#include "http/loopback_listener.h"

// Serving the local HTTP API on the listener the native host service bound:
// the listener joins the runtime, its address is logged, and the router is
// served until the server stops. A listener that cannot be served is
// reported once through `on_failure` with the error's text; there is no
// second attempt.
namespace vantrell::http {

inline constexpr std::string_view kHttpLogTarget = "vantrell_http";

// "Vantrell Lisker loopback listening on 127.0.0.1:<port>"
std::string loopback_listening_text(std::uint16_t port);

std::unique_ptr<ApiServer> serve_loopback_http(Runtime& runtime, ApiState state, LoopbackListener listener,
                                               const std::function<void(std::string error)>& on_failure,
                                               ServerOptions options = {});

}  // namespace vantrell::http
