#include "core/host/host.h"

#include <algorithm>
#include <utility>

#include "core/base/lock_order.h"

namespace vantrell {

void Notifier::notify() {
  {
    std::lock_guard lock(mutex_);
    permit_ = true;
  }
  cv_.notify_one();
}

bool Notifier::wait_until(Clock& clock, SteadyTime deadline) {
  std::unique_lock lock(mutex_);
  if (!clock.wait_until(lock, cv_, deadline, [&] { return permit_; })) return false;
  permit_ = false;
  return true;
}

bool Notifier::try_take() {
  std::lock_guard lock(mutex_);
  return std::exchange(permit_, false);
}

void HostRuntime::on_stop(std::function<void()> action) {
  std::lock_guard lock(mutex);
  stop_actions.push_back(std::move(action));
}

void HostRuntime::adopt(std::thread thread) {
  std::lock_guard lock(mutex);
  threads.push_back(std::move(thread));
}

void HostRuntime::stop() {
  std::vector<std::function<void()>> actions;
  std::vector<std::thread> joinable;
  {
    std::lock_guard lock(mutex);
    actions.swap(stop_actions);
    joinable.swap(threads);
  }
  std::ranges::reverse(actions);
  for (auto& action : actions) {
    if (action) action();
  }
  for (std::thread& thread : joinable) {
    if (!thread.joinable()) continue;
    // A worker that drops the last handle ends up here on its own thread.
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
}

HostShared::HostShared(std::shared_ptr<const platform::Desktop> desktop_services, Clock& host_clock,
                       HostServices host_services, HostState state, std::shared_ptr<HostRuntime> host_runtime)
    : desktop(std::move(desktop_services)),
      clock(host_clock),
      services(std::move(host_services)),
      lock(host_clock),
      runtime(std::move(host_runtime)),
      state_(std::move(state)) {}

HostShared::~HostShared() { runtime->stop(); }

HostStateGuard::HostStateGuard(TrackedMutex::Guard guard, HostState& state)
    : guard_(std::move(guard)), state_(&state) {
  lock_order::note_host_lock_taken();
}

HostStateGuard::HostStateGuard(HostStateGuard&& other) noexcept
    : guard_(std::move(other.guard_)), state_(other.state_) {
  other.guard_.reset();
}

HostStateGuard::~HostStateGuard() { unlock(); }

void HostStateGuard::unlock() {
  if (!guard_) return;
  guard_->unlock();
  guard_.reset();
  lock_order::note_host_lock_released();
}

HostStateGuard lock_host_state(HostShared& shared, std::source_location site) {
  return HostStateGuard(shared.lock.lock(site), shared.state_);
}

std::optional<HostStateGuard> try_lock_host_state(HostShared& shared, std::source_location site) {
  auto guard = shared.lock.try_lock(site);
  if (!guard) return std::nullopt;
  return HostStateGuard(std::move(*guard), shared.state_);
}

SharedHistoryStore store_handle(HostShared& shared) {
  auto state = lock_host_state(shared);
  return state->store;
}

Host clone_host_handle(const Host& host) { return host; }

}  // namespace vantrell
