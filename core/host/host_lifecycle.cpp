#include "core/host/host_lifecycle.h"

#include "core/base/log.h"
#include "core/host/history_retention.h"
#include "core/host/host_events.h"
#include "core/host/runtime_modes.h"
#include "platform/system_facts.h"

namespace vantrell {
namespace {

log::Logger& host_log() { return log::target("vantrell_core::host"); }

void post_exit_command(const Host& host) {
  if (const auto& post = host.shared->services.post_surface_command) {
    post(kSurfaceCommandExit);
  } else {
    host_log().debug("No surface command queue is registered; exit command dropped");
  }
}

json::Value refusal(std::string error) {
  json::Object reply;
  reply.push_back("ok", false);
  reply.push_back("restart", false);
  reply.push_back("error", std::move(error));
  return json::Value(std::move(reply));
}

}  // namespace

void request_graceful_shutdown(const Host& host) {
  save_final_window_state(host);
  json::Object payload;
  payload.push_back("source", "verb-rpc");
  notify_host_event(*host.shared, "hostShutdown", json::Value(std::move(payload)));
  post_exit_command(host);
}

json::Value restart_or_replace_process(const Host& host, bool demote) {
  if (auto refused = ensure_side_effects_allowed(host, kRestartSideEffectLabel)) return refusal(std::move(*refused));
  if (is_headless_mode(host)) {
    json::Object reply;
    reply.push_back("ok", true);
    reply.push_back("restart", false);
    reply.push_back("message", kHeadlessRestartMessage);
    return json::Value(std::move(reply));
  }
  save_final_window_state(host);

  const platform::Desktop& desktop = *host.shared->desktop;
  Status launched = [&]() -> Status {
    if (!desktop.processes || !desktop.shell || !desktop.fs) {
      return fail(Error::other("The process services are not available."));
    }
    const RestartHandoffIo io{*desktop.processes, *desktop.shell, *desktop.fs, desktop.system->environment(),
                              host.cells->process_arguments};
    return host.cells->restart_gate.launch(io, demote);
  }();
  if (launched) {
    post_exit_command(host);
    json::Object reply;
    reply.push_back("ok", true);
    return json::Value(std::move(reply));
  }
  const std::string error = launched.error().message;
  host_log().warn("Vantrell restart failed; retaining current process error={}", error);
  if (const auto& toast = host.shared->services.show_toast) {
    toast("error", "restart", "重启失败，当前程序继续运行。", 4'200);
  }
  return refusal(error);
}

}  // namespace vantrell
