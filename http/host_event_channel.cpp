#include "http/host_event_channel.h"

#include <map>
#include <vector>

#include "core/json/json_writer.h"

namespace vantrell::http {

namespace channel_detail {

struct Hub {
  std::mutex mutex;
  std::map<std::uint64_t, std::shared_ptr<std::function<void()>>> wakers;
  std::uint64_t next_id = 1;
  std::mutex publication;

  void wake_all() {
    std::vector<std::shared_ptr<std::function<void()>>> callbacks;
    {
      std::lock_guard lock(mutex);
      callbacks.reserve(wakers.size());
      for (const auto& [id, waker] : wakers) callbacks.push_back(waker);
    }
    for (const auto& callback : callbacks) (*callback)();
  }
};

struct Core {
  Core(BroadcastSender<std::string> sender, std::shared_ptr<Hub> hub)
      : sender(std::move(sender)), hub(std::move(hub)) {}
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  ~Core() {
    sender.close();
    hub->wake_all();
  }

  BroadcastSender<std::string> sender;
  std::shared_ptr<Hub> hub;
};

}  // namespace channel_detail

std::string api_event_text(const ApiEvent& event) {
  json::Writer writer;
  writer.begin_object();
  writer.key("type");
  writer.string(event.type);
  writer.key("eventName");
  writer.string(event.event_name);
  writer.key("data");
  writer.value(event.data);
  writer.end_object();
  return writer.take();
}

std::size_t HostEventSender::send(std::string text) const {
  if (!core_) return 0;
  const std::size_t receivers = core_->sender.send(std::move(text));
  if (receivers > 0) core_->hub->wake_all();
  return receivers;
}

HostEventSubscription HostEventSender::subscribe(std::function<void()> wake) const {
  HostEventSubscription subscription;
  if (!core_) return subscription;
  subscription.receiver_ = core_->sender.subscribe();
  subscription.hub_ = core_->hub;
  if (wake) subscription.set_wake(std::move(wake));
  return subscription;
}

void HostEventSubscription::set_wake(std::function<void()> wake) {
  if (!hub_) return;
  unregister();
  std::lock_guard lock(hub_->mutex);
  wake_id_ = hub_->next_id++;
  hub_->wakers.emplace(wake_id_, std::make_shared<std::function<void()>>(std::move(wake)));
}

std::size_t HostEventSender::receiver_count() const { return core_ ? core_->sender.receiver_count() : 0; }

std::mutex& HostEventSender::publication_mutex() const { return core_->hub->publication; }

HostEventSubscription::HostEventSubscription(HostEventSubscription&& other) noexcept
    : receiver_(std::move(other.receiver_)), hub_(std::move(other.hub_)), wake_id_(other.wake_id_) {
  other.wake_id_ = 0;
}

HostEventSubscription& HostEventSubscription::operator=(HostEventSubscription&& other) noexcept {
  if (this == &other) return *this;
  unregister();
  receiver_ = std::move(other.receiver_);
  hub_ = std::move(other.hub_);
  wake_id_ = other.wake_id_;
  other.wake_id_ = 0;
  return *this;
}

HostEventSubscription::~HostEventSubscription() { unregister(); }

void HostEventSubscription::unregister() {
  if (!hub_ || wake_id_ == 0) return;
  std::lock_guard lock(hub_->mutex);
  hub_->wakers.erase(wake_id_);
  wake_id_ = 0;
}

std::expected<std::string, BroadcastError> HostEventSubscription::try_recv() { return receiver_.try_recv(); }
std::expected<std::string, BroadcastError> HostEventSubscription::recv() { return receiver_.recv(); }
std::expected<std::string, BroadcastError> HostEventSubscription::recv_timeout(Nanos timeout) {
  return receiver_.recv_timeout(timeout);
}

HostEventSender new_host_event_channel(Clock& clock) {
  auto [sender, receiver] = make_broadcast<std::string>(kHostEventChannelCapacity, clock);
  HostEventSender result;
  result.core_ = std::make_shared<channel_detail::Core>(std::move(sender), std::make_shared<channel_detail::Hub>());
  return result;  // the creating receiver goes with this scope
}

void send_api_event(const HostEventSender& sender, ApiEvent event) { sender.send(api_event_text(event)); }

}  // namespace vantrell::http
