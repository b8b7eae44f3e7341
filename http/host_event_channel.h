#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/base/channel.h"
#include "core/base/clock.h"
#include "core/json/json_value.h"

// The host event channel: a broadcast of at most 256 texts, each one host
// event as compact JSON. Every consumer (the UI forwarder, each open event
// stream) subscribes its own receiver; a receiver that falls more than 256
// texts behind is told how many it missed.
//
// A subscription may carry a wake-up callback, called (on the sending thread,
// outside every lock of the channel) after each send and when the channel
// closes, so that a consumer on an event loop can wait without a thread.
namespace vantrell::http {

inline constexpr std::size_t kHostEventChannelCapacity = 256;

// One channel message before it is written: keys type, eventName, data.
struct ApiEvent {
  std::string type = "event";
  std::string event_name;
  json::Value data;
};

// {"type":…,"eventName":…,"data":…}, compact.
std::string api_event_text(const ApiEvent& event);

class HostEventSubscription;

namespace channel_detail {
struct Hub;
struct Core;
}  // namespace channel_detail

// The sending side. Copies share the channel; it closes (its receivers read
// what is kept, then Closed) when the last copy is gone.
class HostEventSender {
 public:
  HostEventSender() = default;

  // Keeps the text for every receiver; the number of receivers (0: dropped).
  std::size_t send(std::string text) const;
  HostEventSubscription subscribe(std::function<void()> wake = {}) const;
  std::size_t receiver_count() const;
  // Held by a publisher from taking the host's queue to its last send, so
  // that concurrent publishers keep the queue's order on the channel.
  std::mutex& publication_mutex() const;
  bool valid() const { return core_ != nullptr; }

 private:
  friend HostEventSender new_host_event_channel(Clock& clock);
  std::shared_ptr<channel_detail::Core> core_;
};

class HostEventSubscription {
 public:
  HostEventSubscription() = default;
  HostEventSubscription(HostEventSubscription&&) noexcept;
  HostEventSubscription& operator=(HostEventSubscription&&) noexcept;
  ~HostEventSubscription();

  // Registers (or replaces) the wake-up callback; a consumer that sets it
  // after subscribing reads once more afterwards, so nothing is missed.
  void set_wake(std::function<void()> wake);

  std::expected<std::string, BroadcastError> try_recv();
  std::expected<std::string, BroadcastError> recv();
  std::expected<std::string, BroadcastError> recv_timeout(Nanos timeout);

 private:
  friend class HostEventSender;
  void unregister();

  BroadcastReceiver<std::string> receiver_;
  std::shared_ptr<channel_detail::Hub> hub_;
  std::uint64_t wake_id_ = 0;
};

// A new channel of capacity 256 with no receiver yet.
HostEventSender new_host_event_channel(Clock& clock = system_clock());

// Writes the event and sends it; nothing is reported, a channel without
// receivers drops it.
void send_api_event(const HostEventSender& sender, ApiEvent event);

}  // namespace vantrell::http
