#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

// The bounded queue of the keyboard sessions: room for 64 events taken
// once, so the hook never allocates while it queues a key.
namespace vantrell {

inline constexpr std::size_t kKeyEventQueueLimit = 64;

template <class T>
class KeyEventRing {
 public:
  bool full() const { return size_ == kKeyEventQueueLimit; }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }

  // False (and nothing stored) when full.
  bool push(T value) {
    if (full()) return false;
    slots_[(head_ + size_) % kKeyEventQueueLimit] = std::move(value);
    ++size_;
    return true;
  }

  std::optional<T> pop() {
    if (empty()) return std::nullopt;
    T value = std::exchange(slots_[head_], T{});
    head_ = (head_ + 1) % kKeyEventQueueLimit;
    --size_;
    return value;
  }

  const T& front() const { return slots_[head_]; }

  void clear() {
    while (!empty()) (void)pop();
    head_ = 0;
  }

 private:
  std::array<T, kKeyEventQueueLimit> slots_{};
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace vantrell
