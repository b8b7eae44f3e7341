#include "ui/framework/dispatcher.h"

#include <algorithm>
#include <exception>

#include <QCoreApplication>
#include <QTimer>

#include "core/base/log.h"
#include "core/base/named_thread.h"

namespace vantrell::ui {

TestDispatcher::TestDispatcher() = default;

void TestDispatcher::dispatch_foreground(Runnable runnable) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(runnable));
}

void TestDispatcher::dispatch_background(Runnable runnable) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(runnable));
}

void TestDispatcher::dispatch_after(Nanos delay, Runnable runnable) {
  std::lock_guard lock(mutex_);
  timers_.emplace(clock_.steady_now() + std::max(delay, Nanos{0}), std::move(runnable));
}

bool TestDispatcher::run_one() {
  Runnable next;
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    next = std::move(queue_.front());
    queue_.pop_front();
  }
  next();
  return true;
}

std::size_t TestDispatcher::run_until_parked() {
  std::size_t ran = 0;
  for (;;) {
    // Timers already due (a zero delay) run like queued work.
    {
      std::lock_guard lock(mutex_);
      auto now = clock_.steady_now();
      while (!timers_.empty() && timers_.begin()->first <= now) {
        queue_.push_back(std::move(timers_.begin()->second));
        timers_.erase(timers_.begin());
      }
    }
    if (!run_one()) break;
    ++ran;
  }
  return ran;
}

void TestDispatcher::advance_clock(Nanos duration) {
  const SteadyTime end = clock_.steady_now() + duration;
  run_until_parked();
  for (;;) {
    SteadyTime next;
    {
      std::lock_guard lock(mutex_);
      if (timers_.empty() || timers_.begin()->first > end) break;
      next = timers_.begin()->first;
    }
    if (next > clock_.steady_now()) clock_.advance(next - clock_.steady_now());
    run_until_parked();
  }
  if (end > clock_.steady_now()) clock_.advance(end - clock_.steady_now());
  run_until_parked();
}

std::size_t TestDispatcher::pending_timers() const {
  std::lock_guard lock(mutex_);
  return timers_.size();
}

bool TestDispatcher::has_pending_work() const {
  std::lock_guard lock(mutex_);
  return !queue_.empty();
}

QtDispatcher::QtDispatcher(Clock& clock, std::size_t workers) : clock_(clock) {
  if (workers == 0) workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
  for (std::size_t i = 0; i < workers; ++i) {
    threads_.push_back(spawn_named_thread("vantrell-ui-background-" + std::to_string(i), [this] {
      for (;;) {
        Runnable next;
        {
          std::unique_lock lock(mutex_);
          wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
          if (stopping_ && work_.empty()) return;
          next = std::move(work_.front());
          work_.pop_front();
        }
        try {
          next();
        } catch (const std::exception& e) {
          log::target("vantrell_ui::executor").error("background task failed: {}", e.what());
        } catch (...) {
          log::target("vantrell_ui::executor").error("background task failed");
        }
      }
    }));
  }
}

QtDispatcher::~QtDispatcher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void QtDispatcher::dispatch_foreground(Runnable runnable) {
  auto shared = std::make_shared<Runnable>(std::move(runnable));
  QMetaObject::invokeMethod(QCoreApplication::instance(), [shared] { (*shared)(); }, Qt::QueuedConnection);
}

void QtDispatcher::dispatch_background(Runnable runnable) {
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(runnable));
  }
  wake_.notify_one();
}

void QtDispatcher::dispatch_after(Nanos delay, Runnable runnable) {
  auto shared = std::make_shared<Runnable>(std::move(runnable));
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Nanos{0}));
  // Timers must be started on the UI thread.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [shared, ms] { QTimer::singleShot(ms, QCoreApplication::instance(), [shared] { (*shared)(); }); },
      Qt::QueuedConnection);
}

}  // namespace vantrell::ui
