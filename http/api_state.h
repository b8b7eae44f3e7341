#pragma once

#include <memory>

#include "http/api_host.h"
#include "http/host_event_channel.h"

namespace vantrell::http {

// What every handler receives: the host and the sending side of the host
// event channel. Copies share both (reference counts only).
struct ApiState {
  std::shared_ptr<ApiHost> host;
  HostEventSender events;
};

inline ApiState clone_api_state(const ApiState& state) { return state; }

// Takes the host's queued events and sends each on the channel, in queue
// order, under the channel's publication lock (not the host lock), so two
// publishers never interleave their batches. Events the host had to drop
// become one "nativeRefreshRequired" event with {"dropped": N} ahead of the
// batch, so that listeners refresh instead of missing changes silently.
void publish_host_events(const ApiState& state);

}  // namespace vantrell::http
