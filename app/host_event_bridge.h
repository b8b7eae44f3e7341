#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "core/base/channel.h"
#include "core/host_events/host_event_sink.h"
#include "core/json/json_value.h"
#include "app/instance_guard.h"
#include "http/api_state.h"
#include "http/host_event_channel.h"

// Host events on their way to the UI: the pump publishes the host's queued
// events on the event hub, the bridge turns each hub text into a
// NativeHostEvent on the UI event channel. Both run as long loops on the
// runtime's blocking pool and end when `stop` is set.
namespace vantrell::app {

inline constexpr std::size_t kUiEventChannelCapacity = 256;
// Activation signals folded into one pass beside the one that woke it.
inline constexpr std::size_t kActivationsPerPass = 64;

struct NativeHostEvent {
  std::string name;
  json::Value data;
};

using UiEventSender = BroadcastSender<NativeHostEvent>;

// The event a hub text stands for; nothing for a text that is not a JSON
// object with a string "eventName".
std::optional<NativeHostEvent> decode_hub_text(std::string_view text);

// One receive of the bridge: a text, a lag (as "nativeRefreshRequired"
// {"lagged": N}) or nothing yet; false once the hub is closed.
bool forward_one_hub_message(http::HostEventSubscription& hub, UiEventSender& ui, Nanos wait);

// The bridge loop: runs until the hub closes or `stop` is set.
void forward_host_events(http::HostEventSubscription hub, UiEventSender ui, std::shared_ptr<std::atomic<bool>> stop);

// What one pass of the pump does besides publishing: bring the history
// window forward (empty until the window exists).
struct PumpActions {
  std::function<void()> show_clipboard_window;
};

// How many activations one cycle takes: the one that woke the wait (when
// `woken_by_activation`) plus at most kActivationsPerPass more.
std::size_t take_activations(Receiver<Activation>& activations, bool woken_by_activation);

// The pump loop: waits on the host's event notifier (or an activation),
// shows the window once per cycle with activations, then publishes.
void run_host_event_pump(http::ApiState state, std::shared_ptr<EventsReady> ready,
                         Receiver<Activation> activations, PumpActions actions,
                         std::shared_ptr<std::atomic<bool>> stop);

}  // namespace vantrell::app
