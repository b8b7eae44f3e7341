#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "core/base/clock.h"

namespace vantrell::http {

// Deadlines on a Clock for code that runs on an event loop: one thread waits
// on the clock for the earliest deadline and calls its callback there (the
// callback only posts to the loop). A manual clock fires them when advanced.
class ClockTimers {
 public:
  using Id = std::uint64_t;

  explicit ClockTimers(Clock& clock);
  ~ClockTimers();
  ClockTimers(const ClockTimers&) = delete;
  ClockTimers& operator=(const ClockTimers&) = delete;

  Clock& clock() const { return clock_; }

  Id schedule_at(SteadyTime deadline, std::function<void()> fire);
  Id schedule_after(Nanos delay, std::function<void()> fire) {
    return schedule_at(clock_.deadline_after(delay), std::move(fire));
  }
  // A timer that has fired or was cancelled is left alone.
  void cancel(Id id);

 private:
  void run();

  Clock& clock_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::multimap<SteadyTime, std::pair<Id, std::function<void()>>> timers_;
  std::map<Id, SteadyTime> deadlines_;
  Id next_id_ = 1;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace vantrell::http
