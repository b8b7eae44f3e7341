#include "app/maintenance_loop.h"

#include <chrono>
#include <exception>

namespace vantrell::app {

namespace {

// With nothing scheduled the loop waits for a signal; it wakes now and then
// only to ask again.
constexpr Nanos kIdleWait = std::chrono::hours(1);

}  // namespace

void run_host_maintenance_loop(Notifier& notifier, Clock& clock, MaintenanceWork work,
                               std::shared_ptr<std::atomic<bool>> stop) {
  while (!stop->load()) {
    const std::optional<Nanos> delay = work.next_delay ? work.next_delay() : std::nullopt;
    if (!delay) {
      (void)notifier.wait_until(clock, clock.deadline_after(kIdleWait));
      continue;
    }
    if (*delay > Nanos::zero() && notifier.wait_until(clock, clock.deadline_after(*delay))) continue;
    if (stop->load()) return;
    try {
      if (work.run_due) work.run_due();
    } catch (const std::exception&) {
      // The next cycle tries again; the jobs report their own failures.
    }
  }
}

}  // namespace vantrell::app
