#include "core/host/host_lifecycle.h"

#include "core/base/log.h"
#include "core/host/history_retention.h"
#include "core/host/host_events.h"
#include "core/host/open_host.h"
#include "core/host/runtime_modes.h"
#include "platform/system_facts.h"

#ifndef VANTRELL_VERSION_TEXT
#define VANTRELL_VERSION_TEXT "0.0.0"
#endif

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

TextResult start_shared_tovrask_rpc(const Host& host) {
  if (auto refused = ensure_side_effects_allowed(host, kStartLinkSideEffectLabel)) {
    return std::unexpected(std::move(*refused));
  }
  TovraskLinkState& link = host.cells->tovrask_link;
  link.verb_rpc_listener_ready->store(false);

  // The servers run until the process ends; a weak reference lets the host
  // go when its last handle does.
  const std::weak_ptr<HostShared> weak_shared = host.shared;
  const std::weak_ptr<HostCells> weak_cells = host.cells;
  const std::uint16_t port = host.api_port;
  PipeServerSetup setup;
  setup.pipes = host.shared->desktop->named_pipes.get();
  setup.clock = &host.shared->clock;
  setup.services.run_verb = [=](std::string_view line, const std::optional<RunActionContext>&) -> Result<json::Value> {
    const std::optional<Host> live = upgrade_host(weak_shared, weak_cells, port);
    if (!live) return fail(Error::other("Vantrell host is shutting down."));
    const auto& run = live->shared->services.run_verb;
    if (!run) return fail(Error::other("Running verbs is not available."));
    if (auto ran = run(*live, line); !ran) return fail(Error::other(std::move(ran.error())));
    return json::Value();
  };
  setup.services.request_graceful_shutdown = [=] {
    if (const std::optional<Host> live = upgrade_host(weak_shared, weak_cells, port)) request_graceful_shutdown(*live);
  };
  setup.services.version = VANTRELL_VERSION_TEXT;
  const platform::Environment& environment = host.shared->desktop->system->environment();
  setup.verb_pipe_switch = environment.get(kVerbPipeSwitchVariable);
  setup.headless = is_headless_mode(host);
  if (auto started = start_tovrask_link(link, std::move(setup)); !started) {
    return std::unexpected(started.error().message);
  }
  return {};
}

}  // namespace vantrell
