#include "http/serve_loopback_http.h"

#include <exception>

#include "core/base/log.h"
#include "http/router.h"

namespace vantrell::http {

std::string loopback_listening_text(std::uint16_t port) {
  return "Vantrell Lisker loopback listening on 127.0.0.1:" + std::to_string(port);
}

std::unique_ptr<ApiServer> serve_loopback_http(Runtime& runtime, ApiState state, LoopbackListener listener,
                                               const std::function<void(std::string error)>& on_failure,
                                               ServerOptions options) {
  const std::uint16_t port = listener.port();
  try {
    auto server = std::make_unique<ApiServer>(runtime, std::move(listener), build_api_router(std::move(state)), options);
    log::target(kHttpLogTarget).info("{}", loopback_listening_text(port));
    return server;
  } catch (const std::exception& e) {
    if (on_failure) on_failure(e.what());
  }
  return nullptr;
}

}  // namespace vantrell::http
