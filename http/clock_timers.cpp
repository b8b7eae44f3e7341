#include "http/clock_timers.h"

#include <vector>

#include "core/base/named_thread.h"

namespace vantrell::http {

ClockTimers::ClockTimers(Clock& clock) : clock_(clock) {
  thread_ = spawn_named_thread("vantrell-api-timers", [this] { run(); });
}

ClockTimers::~ClockTimers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

ClockTimers::Id ClockTimers::schedule_at(SteadyTime deadline, std::function<void()> fire) {
  std::lock_guard lock(mutex_);
  const Id id = next_id_++;
  const bool earliest = timers_.empty() || deadline < timers_.begin()->first;
  timers_.emplace(deadline, std::make_pair(id, std::move(fire)));
  deadlines_.emplace(id, deadline);
  if (earliest) changed_.notify_all();
  return id;
}

void ClockTimers::cancel(Id id) {
  std::lock_guard lock(mutex_);
  const auto found = deadlines_.find(id);
  if (found == deadlines_.end()) return;
  auto [first, last] = timers_.equal_range(found->second);
  for (auto it = first; it != last; ++it) {
    if (it->second.first == id) {
      timers_.erase(it);
      break;
    }
  }
  deadlines_.erase(found);
}

void ClockTimers::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (timers_.empty()) {
      changed_.wait(lock, [&] { return stopping_ || !timers_.empty(); });
      continue;
    }
    const SteadyTime deadline = timers_.begin()->first;
    if (clock_.steady_now() < deadline) {
      clock_.wait_until(lock, changed_, deadline);
      continue;
    }
    std::vector<std::function<void()>> due;
    while (!timers_.empty() && timers_.begin()->first <= clock_.steady_now()) {
      auto node = timers_.extract(timers_.begin());
      deadlines_.erase(node.mapped().first);
      due.push_back(std::move(node.mapped().second));
    }
    lock.unlock();
    for (auto& fire : due) fire();
    lock.lock();
  }
}

}  // namespace vantrell::http
