#include "http/api_state.h"

#include <mutex>

namespace vantrell::http {

void publish_host_events(const ApiState& state) {
  if (!state.host) return;
  std::unique_lock<std::mutex> lock;
  if (state.events.valid()) lock = std::unique_lock(state.events.publication_mutex());
  DrainedHostEvents drained = state.host->take_pending_host_events();
  if (drained.dropped > 0) {
    json::Object data;
    data.push_back("dropped", drained.dropped);
    send_api_event(state.events, ApiEvent{"event", "nativeRefreshRequired", std::move(data)});
  }
  for (HostEvent& event : drained.events) {
    send_api_event(state.events, ApiEvent{"event", std::move(event.name), std::move(event.payload)});
  }
}

}  // namespace vantrell::http
