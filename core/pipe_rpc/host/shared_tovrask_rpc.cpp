#include "core/pipe_rpc/host/shared_tovrask_rpc.h"

#include <optional>
#include <string>

#include "core/host/runtime_modes.h"
#include "core/pipe_rpc/pipe_servers.h"
#include "core/pipe_rpc/tovrask_link.h"
#include "platform/system_facts.h"

namespace vantrell {

namespace {

// A copy of the link state: its members are shared, so the copy drives the
// same servers while the host lock is free again.
std::optional<TovraskLinkState> link_state(const Host& host) {
  auto state = lock_host_state(*host.shared);
  const TovraskLinkState* link = state->parts.find<TovraskLinkState>();
  if (!link) return std::nullopt;
  return *link;
}

}  // namespace

void register_tovrask_link(HostRegistrations& registrations) {
  registrations.state_parts.push_back(host_state_part<TovraskLinkState>());
}

PipeMethodServices host_pipe_method_services(const Host& host) {
  PipeMethodServices services;
  services.version = std::string(kProgramVersion);
  services.run_verb = [handle = clone_host_handle(host)](std::string_view line,
                                                         const std::optional<RunActionContext>&) -> Result<json::Value> {
    const auto& run = handle.shared->services.run_verb;
    if (!run) return fail(Error::other("Verb running is not available."));
    if (auto ran = run(handle, line); !ran) return fail(Error::other(ran.error()));
    return json::Value(true);
  };
  // Left empty: the host has no graceful shutdown request yet, and the
  // method answers with an error rather than a false success.
  return services;
}

TextResult start_shared_tovrask_rpc(const Host& host) {
  if (auto refused = ensure_side_effects_allowed(host, "start shared Tovrask RPC")) {
    return std::unexpected(std::move(*refused));
  }
  std::optional<TovraskLinkState> state = link_state(host);
  if (!state) return std::unexpected(std::string("The host has no automation-host link state."));
  const platform::Desktop& desktop = *host.shared->desktop;
  if (!desktop.named_pipes) return std::unexpected(std::string("Named pipes are not available."));

  PipeServerSetup setup;
  setup.pipes = desktop.named_pipes.get();
  setup.clock = &host.shared->clock;
  setup.services = host_pipe_method_services(host);
  setup.verb_pipe_switch = desktop.system->environment().get(kVerbPipeSwitch);
  setup.headless = is_headless_mode(host);
  if (auto started = start_tovrask_link(*state, std::move(setup)); !started) {
    return std::unexpected(started.error().to_string());
  }
  return {};
}

void stop_shared_tovrask_rpc(const Host& host) {
  if (!host.shared) return;
  if (std::optional<TovraskLinkState> state = link_state(host)) stop_tovrask_link(*state);
}

}  // namespace vantrell
