#include "core/pipe_rpc/tovrask_link.h"

namespace vantrell {

Status start_tovrask_link(TovraskLinkState& state, PipeServerSetup setup) {
  state.stop->reset();
  setup.stop = state.stop;
  setup.listener_ready = state.verb_rpc_listener_ready;
  setup.registry = state.connections;
  const std::string names[] = {std::string(kFirstTovraskPipeName), std::string(kSecondTovraskPipeName)};
  VANTRELL_ASSIGN_OR_RETURN(std::vector<std::thread> threads, serve_pipe_rpc(setup, names));
  for (std::thread& thread : threads) thread.detach();
  return {};
}

void stop_tovrask_link(TovraskLinkState& state) {
  state.stop->set();
  state.verb_rpc_listener_ready->store(false);
  close_all_tovrask_connections(*state.connections);
}

}  // namespace vantrell
