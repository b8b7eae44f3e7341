#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <set>

#include "core/base/date_time.h"

namespace vantrell {

using SteadyTime = std::chrono::steady_clock::time_point;
using Nanos = std::chrono::nanoseconds;

// Every reading of time, every sleep and every timed wait goes through a
// Clock, so that tests can drive time by hand (ManualClock) instead of
// sleeping.
//
// Timed waits take a std::condition_variable_any: a manual clock has to wake
// the waiter when it is advanced, and only the "any" form lets it release the
// caller's lock together with its own in one atomic step.
class Clock {
 public:
  virtual ~Clock() = default;

  virtual UtcDateTime now_utc() const = 0;
  std::int64_t now_unix_ms() const { return now_utc().unix_ms(); }
  virtual SteadyTime steady_now() const = 0;

  virtual void sleep_for(Nanos duration) = 0;

  // One wait on `cv` (which the caller notifies under `lock`'s mutex). Returns
  // timeout once `deadline` has passed on this clock; may return no_timeout
  // spuriously, like any condition variable.
  virtual std::cv_status wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                                    SteadyTime deadline) = 0;

  // Waits until `ready()` holds or the deadline passes; returns `ready()`.
  template <class Pred>
  bool wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv, SteadyTime deadline,
                  Pred ready) {
    while (!ready()) {
      if (wait_until(lock, cv, deadline) == std::cv_status::timeout) return ready();
    }
    return true;
  }

  template <class Pred>
  bool wait_for(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv, Nanos timeout, Pred ready) {
    return wait_until(lock, cv, deadline_after(timeout), std::move(ready));
  }

  // steady_now() + timeout, saturating instead of overflowing for huge
  // time-outs.
  SteadyTime deadline_after(Nanos timeout) const;
};

// The operating system's clocks.
class SystemClock final : public Clock {
 public:
  UtcDateTime now_utc() const override;
  SteadyTime steady_now() const override;
  void sleep_for(Nanos duration) override;
  std::cv_status wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                            SteadyTime deadline) override;
  using Clock::wait_until;
};

// The process's shared system clock.
Clock& system_clock();

// A clock that moves only when told to. Sleepers and timed waiters block for
// real until `advance` (or `set_utc`) moves the clock past their deadline.
class ManualClock final : public Clock {
 public:
  // Starts at `utc`; the steady time starts at an arbitrary fixed instant.
  explicit ManualClock(UtcDateTime utc = {1'700'000'000, 0});

  UtcDateTime now_utc() const override;
  SteadyTime steady_now() const override;
  void sleep_for(Nanos duration) override;
  std::cv_status wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                            SteadyTime deadline) override;
  using Clock::wait_until;

  // Moves both the wall and the steady time forward and wakes every sleeper
  // and waiter whose deadline has now passed.
  void advance(Nanos duration);
  // Sets the wall time alone (it may jump backwards, as a real one can).
  void set_utc(UtcDateTime utc);

  // Blocks until at least `count` threads sleep or wait on this clock for a
  // deadline still ahead, so a test can advance only once the other thread
  // is really waiting again. A thread whose deadline an advance has passed
  // counts no more, even before it has woken: otherwise a test could advance
  // twice while the thread still works on the first step.
  void wait_for_waiters(std::size_t count);
  std::size_t waiter_count() const;

 private:
  struct Waiter {
    SteadyTime deadline;
    std::condition_variable_any* cv;
  };

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;  // sleepers and wait_for_waiters
  std::size_t pending_waiters() const;  // mutex_ held

  std::list<Waiter> waiters_;
  std::multiset<SteadyTime> sleepers_;  // their deadlines
  UtcDateTime utc_;
  SteadyTime steady_;
};

}  // namespace vantrell
