#include "core/host/host_events.h"

#include <chrono>
#include <utility>

#include "core/host_events/capture_pause.h"
#include "core/list_items/change_payloads.h"

namespace vantrell {

void notify_host_event(HostShared& shared, std::string_view name, json::Value payload) {
  auto state = lock_host_state(shared);
  emit_host_event(state->sink, name, std::move(payload));
}

void notify_clip_changed(HostShared& shared, std::span<const ClipRecord> records,
                         std::span<const std::string> removed_ids, const ItemServices& services) {
  notify_host_event(shared, "clipChanged", clip_changed_payload(records, removed_ids, shared.clock, services));
}

void notify_favorites_changed(HostShared& shared, std::span<const std::string> upserted_ids,
                              std::span<const std::string> removed_ids) {
  notify_host_event(shared, "favoritesChanged", favorites_changed_payload(upserted_ids, removed_ids, shared.clock));
}

DrainedHostEvents take_pending_host_events(const Host& host) {
  auto state = lock_host_state(*host.shared);
  return drain_host_events(state->sink);
}

std::shared_ptr<EventsReady> host_event_wakeup(const Host& host) {
  auto state = lock_host_state(*host.shared);
  return state->sink.events_ready;
}

void pause_clipboard_capture(const Host& host) {
  constexpr Nanos kPause = std::chrono::seconds(1);
  {
    auto state = lock_host_state(*host.shared);
    set_capture_pause(state->sink, host.shared->clock, kPause);
  }
  set_global_capture_pause(host.shared->clock, kPause);
}

}  // namespace vantrell
