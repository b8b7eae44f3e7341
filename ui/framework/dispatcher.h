#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/base/clock.h"

namespace vantrell::ui {

using Runnable = std::move_only_function<void()>;

// Where the framework's work runs: the UI thread (foreground), a pool of
// worker threads (background), and timers on the foreground measured on the
// app's Clock.
class Dispatcher {
 public:
  virtual ~Dispatcher() = default;
  // Thread-safe.
  virtual void dispatch_foreground(Runnable runnable) = 0;
  virtual void dispatch_background(Runnable runnable) = 0;
  // Runs `runnable` on the foreground once `delay` has passed on the clock.
  virtual void dispatch_after(Nanos delay, Runnable runnable) = 0;
  virtual Clock& clock() = 0;
};

// Deterministic dispatcher of the headless test platform: everything runs on
// the test's thread, in order, when the test lets it; time is a ManualClock
// that only moves when the test advances it.
class TestDispatcher final : public Dispatcher {
 public:
  TestDispatcher();
  void dispatch_foreground(Runnable runnable) override;
  void dispatch_background(Runnable runnable) override;
  void dispatch_after(Nanos delay, Runnable runnable) override;
  Clock& clock() override { return clock_; }
  ManualClock& manual_clock() { return clock_; }

  // Runs queued foreground and background work (oldest first) until none is
  // left; timers that are not due stay. Returns how many ran.
  std::size_t run_until_parked();
  // Moves the clock forward in steps to each due timer, running the work
  // that becomes ready, and parks at the end.
  void advance_clock(Nanos duration);
  std::size_t pending_timers() const;
  bool has_pending_work() const;

 private:
  bool run_one();

  ManualClock clock_;
  mutable std::mutex mutex_;
  std::deque<Runnable> queue_;
  std::multimap<SteadyTime, Runnable> timers_;
};

// Production dispatcher: the foreground is the Qt event loop of the main
// thread, the background a fixed pool of named worker threads.
class QtDispatcher final : public Dispatcher {
 public:
  explicit QtDispatcher(Clock& clock, std::size_t workers = 0);
  ~QtDispatcher() override;
  void dispatch_foreground(Runnable runnable) override;
  void dispatch_background(Runnable runnable) override;
  void dispatch_after(Nanos delay, Runnable runnable) override;
  Clock& clock() override { return clock_; }

 private:
  Clock& clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Runnable> work_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vantrell::ui
