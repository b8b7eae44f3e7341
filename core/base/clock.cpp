#include "core/base/clock.h"

#include <thread>

namespace vantrell {

SteadyTime Clock::deadline_after(Nanos timeout) const {
  const SteadyTime now = steady_now();
  if (timeout <= Nanos::zero()) return now;
  if (SteadyTime::max() - now <= timeout) return SteadyTime::max();
  return now + std::chrono::duration_cast<SteadyTime::duration>(timeout);
}

UtcDateTime SystemClock::now_utc() const {
  const auto since_epoch =
      std::chrono::duration_cast<Nanos>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::int64_t seconds = since_epoch / 1'000'000'000;
  std::int64_t nanos = since_epoch % 1'000'000'000;
  if (nanos < 0) {
    nanos += 1'000'000'000;
    seconds -= 1;
  }
  return {seconds, static_cast<std::uint32_t>(nanos)};
}

SteadyTime SystemClock::steady_now() const { return std::chrono::steady_clock::now(); }

void SystemClock::sleep_for(Nanos duration) {
  if (duration > Nanos::zero()) std::this_thread::sleep_for(duration);
}

std::cv_status SystemClock::wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                                       SteadyTime deadline) {
  return cv.wait_until(lock, deadline);
}

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

namespace {

// Locks the caller's mutex and the clock's together, always in that order,
// so that a condition_variable_any releases both atomically while waiting.
class BothLocks {
 public:
  BothLocks(std::unique_lock<std::mutex>& outer, std::unique_lock<std::mutex>& inner) : outer_(outer), inner_(inner) {}
  void lock() {
    outer_.lock();
    inner_.lock();
  }
  void unlock() {
    inner_.unlock();
    outer_.unlock();
  }

 private:
  std::unique_lock<std::mutex>& outer_;
  std::unique_lock<std::mutex>& inner_;
};

}  // namespace

ManualClock::ManualClock(UtcDateTime utc) : utc_(utc), steady_(SteadyTime{} + std::chrono::hours(1)) {}

UtcDateTime ManualClock::now_utc() const {
  std::lock_guard lock(mutex_);
  return utc_;
}

SteadyTime ManualClock::steady_now() const {
  std::lock_guard lock(mutex_);
  return steady_;
}

void ManualClock::sleep_for(Nanos duration) {
  std::unique_lock lock(mutex_);
  const SteadyTime deadline = steady_ + std::chrono::duration_cast<SteadyTime::duration>(duration);
  const auto self = sleepers_.insert(deadline);
  changed_.notify_all();
  changed_.wait(lock, [&] { return steady_ >= deadline; });
  sleepers_.erase(self);
}

std::cv_status ManualClock::wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable_any& cv,
                                       SteadyTime deadline) {
  // The caller holds `lock`; the clock's own mutex is always taken second.
  std::unique_lock inner(mutex_);
  if (steady_ >= deadline) return std::cv_status::timeout;
  auto self = waiters_.insert(waiters_.end(), Waiter{deadline, &cv});
  changed_.notify_all();
  BothLocks both(lock, inner);
  cv.wait(both);
  waiters_.erase(self);
  return steady_ >= deadline ? std::cv_status::timeout : std::cv_status::no_timeout;
}

void ManualClock::advance(Nanos duration) {
  std::lock_guard lock(mutex_);
  steady_ += std::chrono::duration_cast<SteadyTime::duration>(duration);
  const auto total = std::chrono::duration_cast<Nanos>(duration).count() + utc_.nanos;
  std::int64_t carry = total / 1'000'000'000;
  std::int64_t nanos = total % 1'000'000'000;
  if (nanos < 0) {
    nanos += 1'000'000'000;
    carry -= 1;
  }
  utc_ = {utc_.unix_seconds + carry, static_cast<std::uint32_t>(nanos)};
  // Waiters hold the clock's mutex until their wait has begun, so none can
  // miss this notification.
  for (const Waiter& w : waiters_) {
    if (w.deadline <= steady_) w.cv->notify_all();
  }
  changed_.notify_all();
}

void ManualClock::set_utc(UtcDateTime utc) {
  std::lock_guard lock(mutex_);
  utc_ = utc;
}

std::size_t ManualClock::pending_waiters() const {
  std::size_t pending = static_cast<std::size_t>(std::distance(sleepers_.upper_bound(steady_), sleepers_.end()));
  for (const Waiter& w : waiters_) {
    if (w.deadline > steady_) ++pending;
  }
  return pending;
}

void ManualClock::wait_for_waiters(std::size_t count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return pending_waiters() >= count; });
}

std::size_t ManualClock::waiter_count() const {
  std::lock_guard lock(mutex_);
  return pending_waiters();
}

}  // namespace vantrell
