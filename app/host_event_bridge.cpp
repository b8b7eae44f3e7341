#include "app/host_event_bridge.h"

#include <chrono>
#include <exception>

#include "core/json/json_reader.h"

namespace vantrell::app {

namespace {

// How often the loops look at their stop flag while nothing happens.
constexpr Nanos kStopPoll = std::chrono::milliseconds(50);

}  // namespace

std::optional<NativeHostEvent> decode_hub_text(std::string_view text) {
  auto value = json::json_from_slice(text);
  if (!value || !value->is_object()) return std::nullopt;
  const json::Value* name = value->find("eventName");
  if (name == nullptr || name->as_string() == nullptr) return std::nullopt;
  const json::Value* data = value->find("data");
  return NativeHostEvent{*name->as_string(), data ? *data : json::Value()};
}

bool forward_one_hub_message(http::HostEventSubscription& hub, UiEventSender& ui, Nanos wait) {
  auto received = hub.recv_timeout(wait);
  if (received) {
    if (auto event = decode_hub_text(*received)) (void)ui.send(std::move(*event));
    return true;
  }
  switch (received.error().kind) {
    case BroadcastError::Lagged: {
      json::Object data;
      data.push_back("lagged", received.error().missed);
      (void)ui.send(NativeHostEvent{"nativeRefreshRequired", std::move(data)});
      return true;
    }
    case BroadcastError::Closed: return false;
    case BroadcastError::Empty:
    case BroadcastError::Timeout: return true;
  }
  return true;
}

void forward_host_events(http::HostEventSubscription hub, UiEventSender ui, std::shared_ptr<std::atomic<bool>> stop) {
  while (!stop->load() && forward_one_hub_message(hub, ui, kStopPoll)) {
  }
}

std::size_t take_activations(Receiver<Activation>& activations, bool woken_by_activation) {
  std::size_t taken = woken_by_activation ? 1 : 0;
  for (std::size_t i = 0; i < kActivationsPerPass; ++i) {
    if (!activations.try_recv()) break;
    ++taken;
  }
  return taken;
}

void run_host_event_pump(http::ApiState state, std::shared_ptr<EventsReady> ready, Receiver<Activation> activations,
                         PumpActions actions, std::shared_ptr<std::atomic<bool>> stop) {
  // Events queued before the service started go out in the first pass.
  bool due = true;
  while (!stop->load()) {
    if (!due) {
      std::unique_lock lock(ready->mutex);
      due = ready->cv.wait_for(lock, kStopPoll, [&] { return ready->permit; });
      if (due) ready->permit = false;
    }
    const bool activated = activations.try_recv().has_value();
    const std::size_t shown = activated ? take_activations(activations, true) : 0;
    if (!due && shown == 0) continue;
    try {
      if (shown > 0 && actions.show_clipboard_window) actions.show_clipboard_window();
      http::publish_host_events(state);
    } catch (const std::exception&) {
      // A failed pass is dropped; the next one publishes what is queued then.
    }
    due = false;
  }
}

}  // namespace vantrell::app
