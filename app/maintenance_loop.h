#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "core/base/clock.h"
#include "core/host/host.h"

// The loop that runs the host's deferred saves and commits when their time
// has come: it waits on the host's maintenance notifier and on the delay the
// host computes, and runs the due jobs on its own (blocking-pool) thread, so
// neither the UI nor a runtime worker waits for the host lock or the store.
namespace vantrell::app {

struct MaintenanceWork {
  // Time left until the earliest deadline (zero: one has passed); nothing
  // when nothing is scheduled. Empty: nothing is ever scheduled.
  std::function<std::optional<Nanos>()> next_delay;
  // Runs every job that is due, in its order; does nothing when none is.
  std::function<void()> run_due;
};

// Until `stop` is set (the caller then signals the notifier): a notifier
// signal recomputes the delay without running anything; a delay that passes
// runs the due jobs once. A job that throws is dropped.
void run_host_maintenance_loop(Notifier& notifier, Clock& clock, MaintenanceWork work,
                               std::shared_ptr<std::atomic<bool>> stop);

}  // namespace vantrell::app
