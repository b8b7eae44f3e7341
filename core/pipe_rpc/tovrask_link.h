#pragma once

#include <atomic>
#include <memory>

#include "core/base/error.h"
#include "core/pipe_rpc/pipe_servers.h"
#include "core/pipe_rpc/tovrask_rpc.h"

// The link's state that the host owns, and the two calls its start-up and
// shutdown make. The host's start routine runs its side-effect guard first,
// then `start_tovrask_link`; the native host's shutdown calls
// `stop_tovrask_link`.
namespace vantrell {

struct TovraskLinkState {
  std::shared_ptr<PipeStopSignal> stop = std::make_shared<PipeStopSignal>();
  std::shared_ptr<std::atomic<bool>> verb_rpc_listener_ready = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<TovraskConnections> connections = std::make_shared<TovraskConnections>();
};

// Sets the stop signal back to not stopped, serves the two pipe names in
// order with this state and detaches the server thread. `setup` carries the
// pipes, the clock, the method services and the switch; its state members
// are replaced by the link state's.
Status start_tovrask_link(TovraskLinkState& state, PipeServerSetup setup);

// Sets the stop signal and wakes its waiters, clears the ready flag and
// closes every registered connection; the server thread then winds down.
void stop_tovrask_link(TovraskLinkState& state);

}  // namespace vantrell
