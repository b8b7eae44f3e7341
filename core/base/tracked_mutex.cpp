#include "core/base/tracked_mutex.h"

#include <utility>

namespace vantrell {

namespace {

// A default-made source location has no file: that is the "no holder" value.
bool is_site(const std::source_location& site) { return site.line() != 0 || site.file_name()[0] != '\0'; }

}  // namespace

TrackedMutex::Guard::Guard(Guard&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), site_(other.site_), since_us_(other.since_us_) {}

TrackedMutex::Guard& TrackedMutex::Guard::operator=(Guard&& other) noexcept {
  if (this != &other) {
    unlock();
    owner_ = std::exchange(other.owner_, nullptr);
    site_ = other.site_;
    since_us_ = other.since_us_;
  }
  return *this;
}

void TrackedMutex::Guard::unlock() {
  if (owner_ == nullptr) return;
  owner_->release(*this);
  owner_ = nullptr;
}

std::uint64_t TrackedMutex::clock_micros() const {
  const SteadyTime now = clock_.steady_now();
  std::call_once(origin_once_, [&] { origin_ = now; });
  if (now <= origin_) return 0;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now - origin_).count());
}

TrackedMutex::Guard TrackedMutex::lock(std::source_location site) {
  mutex_.lock();
  return acquired(site);
}

std::optional<TrackedMutex::Guard> TrackedMutex::try_lock(std::source_location site) {
  if (!mutex_.try_lock()) return std::nullopt;
  return acquired(site);
}

TrackedMutex::Guard TrackedMutex::acquired(std::source_location site) {
  const std::uint64_t since = clock_micros();
  // The start time goes first: a reader that sees the site sees its time.
  held_since_us_.store(since, std::memory_order_release);
  holder_site_.store(site, std::memory_order_release);
  return Guard(this, site, since);
}

void TrackedMutex::release(const Guard& guard) {
  holder_site_.store(std::source_location{}, std::memory_order_release);
  const std::uint64_t now = clock_micros();
  const std::uint64_t held = now > guard.since_us_ ? now - guard.since_us_ : 0;
  if (held >= kSlowHoldMicros) {
    slow_hold_count_.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(stats_mutex_);
    if (held > longest_hold_us_) {
      longest_hold_us_ = held;
      longest_hold_at_us_ = now;
      longest_hold_site_ = guard.site_;
    }
  }
  mutex_.unlock();
}

std::optional<TrackedHolder> TrackedMutex::holder() const {
  const std::source_location site = holder_site_.load(std::memory_order_acquire);
  if (!is_site(site)) return std::nullopt;
  const std::uint64_t since = held_since_us_.load(std::memory_order_acquire);
  const std::uint64_t now = clock_micros();
  return TrackedHolder{site, since, now > since ? now - since : 0};
}

TrackedMutexStats TrackedMutex::stats() const {
  TrackedMutexStats out;
  out.slow_hold_count = slow_hold_count_.load(std::memory_order_relaxed);
  std::lock_guard lock(stats_mutex_);
  out.longest_hold_us = longest_hold_us_;
  out.longest_hold_at_us = longest_hold_at_us_;
  out.longest_hold_site = longest_hold_site_;
  return out;
}

}  // namespace vantrell
