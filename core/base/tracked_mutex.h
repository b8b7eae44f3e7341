#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <source_location>

#include "core/base/clock.h"

namespace vantrell {

// Holds this long or longer count as slow.
inline constexpr std::uint64_t kSlowHoldMicros = 4'000;

struct TrackedMutexStats {
  std::uint64_t slow_hold_count = 0;
  std::uint64_t longest_hold_us = 0;
  std::uint64_t longest_hold_at_us = 0;  // lock-clock time at which that hold ended
  std::optional<std::source_location> longest_hold_site;
};

struct TrackedHolder {
  std::source_location site;
  std::uint64_t held_since_us = 0;
  std::uint64_t held_for_us = 0;
};

// A mutex that knows who holds it and since when, counts holds of 4 ms or
// longer and keeps the longest hold with its site. Meant for the one lock
// every thread takes, where a slow holder stalls input handling.
//
// Times are microseconds of the lock clock: the steady time of `clock` since
// the first reading this mutex made.
class TrackedMutex {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept;
    Guard& operator=(Guard&& other) noexcept;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { unlock(); }

    // Releases early, with the same bookkeeping as the destructor.
    void unlock();
    bool owns_lock() const { return owner_ != nullptr; }

   private:
    friend class TrackedMutex;
    Guard(TrackedMutex* owner, std::source_location site, std::uint64_t since_us)
        : owner_(owner), site_(site), since_us_(since_us) {}

    TrackedMutex* owner_;
    std::source_location site_;
    std::uint64_t since_us_;
  };

  explicit TrackedMutex(Clock& clock = system_clock()) : clock_(clock) {}
  TrackedMutex(const TrackedMutex&) = delete;
  TrackedMutex& operator=(const TrackedMutex&) = delete;

  // Waits for the lock without a time-out.
  [[nodiscard]] Guard lock(std::source_location site = std::source_location::current());
  // One attempt, never waits (callers that must answer at once).
  [[nodiscard]] std::optional<Guard> try_lock(std::source_location site = std::source_location::current());

  // Who holds the lock now and for how long; readable without the lock.
  std::optional<TrackedHolder> holder() const;
  TrackedMutexStats stats() const;

  std::uint64_t clock_micros() const;

 private:
  Guard acquired(std::source_location site);
  void release(const Guard& guard);

  Clock& clock_;
  std::mutex mutex_;
  mutable std::once_flag origin_once_;
  mutable SteadyTime origin_{};
  std::atomic<std::source_location> holder_site_{};
  std::atomic<std::uint64_t> held_since_us_{0};
  std::atomic<std::uint64_t> slow_hold_count_{0};
  // Written by the releasing holder only, before it releases the mutex; read
  // under `stats_mutex_` so a snapshot is consistent.
  mutable std::mutex stats_mutex_;
  std::uint64_t longest_hold_us_ = 0;
  std::uint64_t longest_hold_at_us_ = 0;
  std::optional<std::source_location> longest_hold_site_;
};

}  // namespace vantrell
