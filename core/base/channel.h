#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/clock.h"

// Channels between threads. Timed receives go through a Clock, so a manual
// clock releases them in tests.
//
//  - make_channel / make_bounded_channel: many senders, one receiver. The
//    receiver sees Disconnected once every sender is gone (or the channel was
//    closed) and the queue is drained; senders see Disconnected once the
//    receiver is gone or the channel closed. A bounded send waits for room.
//  - make_oneshot: one value, once.
//  - make_broadcast: every receiver sees every value sent after it
//    subscribed, unless it falls more than `capacity` values behind: then its
//    next receive reports how many values it missed and it goes on from the
//    oldest value still kept.
namespace vantrell {

enum class SendError { Disconnected, Full };
enum class RecvError { Empty, Disconnected, Timeout };

namespace channel_detail {

template <class T>
struct Queue {
  explicit Queue(std::size_t capacity, Clock& clock) : capacity(capacity), clock(clock) {}

  std::mutex mutex;
  std::condition_variable_any readable;
  std::condition_variable_any writable;
  std::deque<T> items;
  const std::size_t capacity;  // 0: unbounded
  Clock& clock;
  std::size_t senders = 1;
  bool receiver_alive = true;
  bool closed = false;

  bool disconnected_for_receiver() const { return closed || senders == 0; }
  bool disconnected_for_sender() const { return closed || !receiver_alive; }
  bool full() const { return capacity != 0 && items.size() >= capacity; }
};

}  // namespace channel_detail

template <class T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<channel_detail::Queue<T>> queue) : queue_(std::move(queue)) {}
  Sender(const Sender& other) : queue_(other.queue_) {
    if (queue_) {
      std::lock_guard lock(queue_->mutex);
      ++queue_->senders;
    }
  }
  Sender(Sender&& other) noexcept = default;
  Sender& operator=(Sender other) noexcept {
    std::swap(queue_, other.queue_);
    return *this;
  }
  ~Sender() { reset(); }

  // Queues the value; on a full bounded channel waits for room.
  std::expected<void, SendError> send(T value) {
    if (!queue_) return std::unexpected(SendError::Disconnected);
    std::unique_lock lock(queue_->mutex);
    queue_->writable.wait(lock, [&] { return queue_->disconnected_for_sender() || !queue_->full(); });
    return push(lock, std::move(value));
  }

  // Never waits: a full bounded channel gives Full.
  std::expected<void, SendError> try_send(T value) {
    if (!queue_) return std::unexpected(SendError::Disconnected);
    std::unique_lock lock(queue_->mutex);
    if (!queue_->disconnected_for_sender() && queue_->full()) return std::unexpected(SendError::Full);
    return push(lock, std::move(value));
  }

  // Ends the channel for every sender; the receiver still drains what is queued.
  void close() {
    if (!queue_) return;
    std::lock_guard lock(queue_->mutex);
    queue_->closed = true;
    queue_->readable.notify_all();
    queue_->writable.notify_all();
  }

  bool is_disconnected() const {
    if (!queue_) return true;
    std::lock_guard lock(queue_->mutex);
    return queue_->disconnected_for_sender();
  }

  // Drops this sender now.
  void reset() {
    if (!queue_) return;
    {
      std::lock_guard lock(queue_->mutex);
      if (--queue_->senders == 0) queue_->readable.notify_all();
    }
    queue_.reset();
  }

 private:
  std::expected<void, SendError> push(std::unique_lock<std::mutex>&, T value) {
    if (queue_->disconnected_for_sender()) return std::unexpected(SendError::Disconnected);
    queue_->items.push_back(std::move(value));
    queue_->readable.notify_one();
    return {};
  }

  std::shared_ptr<channel_detail::Queue<T>> queue_;
};

template <class T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<channel_detail::Queue<T>> queue) : queue_(std::move(queue)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver other) noexcept {
    std::swap(queue_, other.queue_);
    return *this;
  }
  Receiver(const Receiver&) = delete;
  ~Receiver() {
    if (!queue_) return;
    std::lock_guard lock(queue_->mutex);
    queue_->receiver_alive = false;
    queue_->writable.notify_all();
  }

  // Waits for a value; Disconnected once no value can come any more.
  std::expected<T, RecvError> recv() {
    if (!queue_) return std::unexpected(RecvError::Disconnected);
    std::unique_lock lock(queue_->mutex);
    queue_->readable.wait(lock, [&] { return !queue_->items.empty() || queue_->disconnected_for_receiver(); });
    return pop();
  }

  std::expected<T, RecvError> try_recv() {
    if (!queue_) return std::unexpected(RecvError::Disconnected);
    std::unique_lock lock(queue_->mutex);
    if (queue_->items.empty() && !queue_->disconnected_for_receiver()) return std::unexpected(RecvError::Empty);
    return pop();
  }

  std::expected<T, RecvError> recv_timeout(Nanos timeout) {
    if (!queue_) return std::unexpected(RecvError::Disconnected);
    return recv_until(queue_->clock.deadline_after(timeout));
  }

  std::expected<T, RecvError> recv_until(SteadyTime deadline) {
    if (!queue_) return std::unexpected(RecvError::Disconnected);
    std::unique_lock lock(queue_->mutex);
    const bool ready = queue_->clock.wait_until(lock, queue_->readable, deadline, [&] {
      return !queue_->items.empty() || queue_->disconnected_for_receiver();
    });
    if (!ready) return std::unexpected(RecvError::Timeout);
    return pop();
  }

  // Refuses further sends; what is queued can still be received.
  void close() {
    if (!queue_) return;
    std::lock_guard lock(queue_->mutex);
    queue_->closed = true;
    queue_->writable.notify_all();
  }

  std::size_t size() const {
    if (!queue_) return 0;
    std::lock_guard lock(queue_->mutex);
    return queue_->items.size();
  }

 private:
  // Called with the lock held.
  std::expected<T, RecvError> pop() {
    if (queue_->items.empty()) return std::unexpected(RecvError::Disconnected);
    T value = std::move(queue_->items.front());
    queue_->items.pop_front();
    queue_->writable.notify_one();
    return value;
  }

  std::shared_ptr<channel_detail::Queue<T>> queue_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(Clock& clock = system_clock()) {
  auto queue = std::make_shared<channel_detail::Queue<T>>(0, clock);
  return {Sender<T>(queue), Receiver<T>(queue)};
}

// `capacity` of at least 1.
template <class T>
std::pair<Sender<T>, Receiver<T>> make_bounded_channel(std::size_t capacity, Clock& clock = system_clock()) {
  auto queue = std::make_shared<channel_detail::Queue<T>>(capacity == 0 ? 1 : capacity, clock);
  return {Sender<T>(queue), Receiver<T>(queue)};
}

// ---------------------------------------------------------------------------
// Oneshot

namespace channel_detail {

template <class T>
struct Slot {
  explicit Slot(Clock& clock) : clock(clock) {}
  std::mutex mutex;
  std::condition_variable_any ready;
  std::optional<T> value;
  Clock& clock;
  bool sender_alive = true;
  bool receiver_alive = true;
};

}  // namespace channel_detail

template <class T>
class OneshotSender {
 public:
  OneshotSender() = default;
  explicit OneshotSender(std::shared_ptr<channel_detail::Slot<T>> slot) : slot_(std::move(slot)) {}
  OneshotSender(OneshotSender&&) noexcept = default;
  OneshotSender& operator=(OneshotSender other) noexcept {
    std::swap(slot_, other.slot_);
    return *this;
  }
  ~OneshotSender() { drop(); }

  // Delivers the value; the sender is spent afterwards.
  std::expected<void, SendError> send(T value) {
    if (!slot_) return std::unexpected(SendError::Disconnected);
    bool delivered = false;
    {
      std::lock_guard lock(slot_->mutex);
      if (slot_->receiver_alive) {
        slot_->value = std::move(value);
        delivered = true;
      }
      slot_->sender_alive = false;
      slot_->ready.notify_all();
    }
    slot_.reset();
    if (!delivered) return std::unexpected(SendError::Disconnected);
    return {};
  }

 private:
  void drop() {
    if (!slot_) return;
    std::lock_guard lock(slot_->mutex);
    slot_->sender_alive = false;
    slot_->ready.notify_all();
  }

  std::shared_ptr<channel_detail::Slot<T>> slot_;
};

template <class T>
class OneshotReceiver {
 public:
  OneshotReceiver() = default;
  explicit OneshotReceiver(std::shared_ptr<channel_detail::Slot<T>> slot) : slot_(std::move(slot)) {}
  OneshotReceiver(OneshotReceiver&&) noexcept = default;
  OneshotReceiver& operator=(OneshotReceiver other) noexcept {
    std::swap(slot_, other.slot_);
    return *this;
  }
  ~OneshotReceiver() {
    if (!slot_) return;
    std::lock_guard lock(slot_->mutex);
    slot_->receiver_alive = false;
  }

  std::expected<T, RecvError> recv() {
    if (!slot_) return std::unexpected(RecvError::Disconnected);
    std::unique_lock lock(slot_->mutex);
    slot_->ready.wait(lock, [&] { return settled(); });
    return take();
  }

  std::expected<T, RecvError> try_recv() {
    if (!slot_) return std::unexpected(RecvError::Disconnected);
    std::unique_lock lock(slot_->mutex);
    if (!settled()) return std::unexpected(RecvError::Empty);
    return take();
  }

  std::expected<T, RecvError> recv_timeout(Nanos timeout) {
    if (!slot_) return std::unexpected(RecvError::Disconnected);
    std::unique_lock lock(slot_->mutex);
    if (!slot_->clock.wait_for(lock, slot_->ready, timeout, [&] { return settled(); })) {
      return std::unexpected(RecvError::Timeout);
    }
    return take();
  }

 private:
  bool settled() const { return slot_->value.has_value() || !slot_->sender_alive; }

  std::expected<T, RecvError> take() {
    if (!slot_->value) return std::unexpected(RecvError::Disconnected);
    T value = std::move(*slot_->value);
    slot_->value.reset();
    return value;
  }

  std::shared_ptr<channel_detail::Slot<T>> slot_;
};

template <class T>
std::pair<OneshotSender<T>, OneshotReceiver<T>> make_oneshot(Clock& clock = system_clock()) {
  auto slot = std::make_shared<channel_detail::Slot<T>>(clock);
  return {OneshotSender<T>(slot), OneshotReceiver<T>(slot)};
}

// ---------------------------------------------------------------------------
// Broadcast

// What a broadcast receive gives instead of a value.
struct BroadcastError {
  enum Kind { Lagged, Closed, Empty, Timeout };
  Kind kind;
  std::uint64_t missed = 0;  // Lagged: values this receiver will never see

  friend bool operator==(const BroadcastError&, const BroadcastError&) = default;
};

namespace channel_detail {

template <class T>
struct Ring {
  Ring(std::size_t capacity, Clock& clock) : slots(capacity), clock(clock) {}

  std::mutex mutex;
  std::condition_variable_any readable;
  std::vector<std::optional<T>> slots;
  Clock& clock;
  std::uint64_t head = 0;  // sequence number of the next value sent
  std::size_t senders = 1;
  std::size_t receivers = 0;
  bool closed = false;

  std::uint64_t oldest() const { return head > slots.size() ? head - slots.size() : 0; }
  bool done() const { return closed || senders == 0; }
};

}  // namespace channel_detail

template <class T>
class BroadcastReceiver {
 public:
  BroadcastReceiver() = default;
  explicit BroadcastReceiver(std::shared_ptr<channel_detail::Ring<T>> ring) : ring_(std::move(ring)) {
    std::lock_guard lock(ring_->mutex);
    ++ring_->receivers;
    next_ = ring_->head;
  }
  // A copy goes on from the same position.
  BroadcastReceiver(const BroadcastReceiver& other) : ring_(other.ring_), next_(other.next_) {
    if (!ring_) return;
    std::lock_guard lock(ring_->mutex);
    ++ring_->receivers;
  }
  BroadcastReceiver(BroadcastReceiver&& other) noexcept
      : ring_(std::move(other.ring_)), next_(other.next_) {}
  BroadcastReceiver& operator=(BroadcastReceiver other) noexcept {
    std::swap(ring_, other.ring_);
    std::swap(next_, other.next_);
    return *this;
  }
  ~BroadcastReceiver() {
    if (!ring_) return;
    std::lock_guard lock(ring_->mutex);
    --ring_->receivers;
  }

  std::expected<T, BroadcastError> recv() {
    if (!ring_) return std::unexpected(BroadcastError{BroadcastError::Closed});
    std::unique_lock lock(ring_->mutex);
    ring_->readable.wait(lock, [&] { return next_ < ring_->head || ring_->done(); });
    return take();
  }

  std::expected<T, BroadcastError> try_recv() {
    if (!ring_) return std::unexpected(BroadcastError{BroadcastError::Closed});
    std::unique_lock lock(ring_->mutex);
    if (next_ >= ring_->head && !ring_->done()) return std::unexpected(BroadcastError{BroadcastError::Empty});
    return take();
  }

  std::expected<T, BroadcastError> recv_timeout(Nanos timeout) {
    if (!ring_) return std::unexpected(BroadcastError{BroadcastError::Closed});
    std::unique_lock lock(ring_->mutex);
    if (!ring_->clock.wait_for(lock, ring_->readable, timeout,
                               [&] { return next_ < ring_->head || ring_->done(); })) {
      return std::unexpected(BroadcastError{BroadcastError::Timeout});
    }
    return take();
  }

 private:
  // Called with the lock held.
  std::expected<T, BroadcastError> take() {
    const std::uint64_t oldest = ring_->oldest();
    if (next_ < oldest) {
      const std::uint64_t missed = oldest - next_;
      next_ = oldest;
      return std::unexpected(BroadcastError{BroadcastError::Lagged, missed});
    }
    if (next_ >= ring_->head) return std::unexpected(BroadcastError{BroadcastError::Closed});
    T value = *ring_->slots[next_ % ring_->slots.size()];
    ++next_;
    return value;
  }

  std::shared_ptr<channel_detail::Ring<T>> ring_;
  std::uint64_t next_ = 0;
};

template <class T>
class BroadcastSender {
 public:
  BroadcastSender() = default;
  explicit BroadcastSender(std::shared_ptr<channel_detail::Ring<T>> ring) : ring_(std::move(ring)) {}
  BroadcastSender(const BroadcastSender& other) : ring_(other.ring_) {
    if (!ring_) return;
    std::lock_guard lock(ring_->mutex);
    ++ring_->senders;
  }
  BroadcastSender(BroadcastSender&&) noexcept = default;
  BroadcastSender& operator=(BroadcastSender other) noexcept {
    std::swap(ring_, other.ring_);
    return *this;
  }
  ~BroadcastSender() {
    if (!ring_) return;
    std::lock_guard lock(ring_->mutex);
    if (--ring_->senders == 0) ring_->readable.notify_all();
  }

  // Keeps the value for every receiver and returns how many receivers there
  // are (0 is not an error: a later subscriber starts after it). Nothing is
  // kept once the channel is closed.
  std::size_t send(T value) {
    if (!ring_) return 0;
    std::lock_guard lock(ring_->mutex);
    if (ring_->closed) return 0;
    ring_->slots[ring_->head % ring_->slots.size()] = std::move(value);
    ++ring_->head;
    ring_->readable.notify_all();
    return ring_->receivers;
  }

  // A receiver that sees the values sent from now on.
  BroadcastReceiver<T> subscribe() const { return BroadcastReceiver<T>(ring_); }

  // Receivers get Closed once they have read what is kept.
  void close() {
    if (!ring_) return;
    std::lock_guard lock(ring_->mutex);
    ring_->closed = true;
    ring_->readable.notify_all();
  }

  std::size_t receiver_count() const {
    if (!ring_) return 0;
    std::lock_guard lock(ring_->mutex);
    return ring_->receivers;
  }

 private:
  std::shared_ptr<channel_detail::Ring<T>> ring_;
};

// `capacity` of at least 1: how many values are kept for slow receivers.
template <class T>
std::pair<BroadcastSender<T>, BroadcastReceiver<T>> make_broadcast(std::size_t capacity,
                                                                    Clock& clock = system_clock()) {
  auto ring = std::make_shared<channel_detail::Ring<T>>(capacity == 0 ? 1 : capacity, clock);
  BroadcastSender<T> sender(ring);
  BroadcastReceiver<T> receiver = sender.subscribe();
  return {std::move(sender), std::move(receiver)};
}

}  // namespace vantrell
