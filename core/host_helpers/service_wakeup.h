#pragma once

#include <functional>
#include <optional>

#include "core/base/clock.h"
#include "core/host/host.h"

// How long the host's service loop may sleep after a housekeeping pass. It
// never waits for a lock: every lock is tried once, and a busy one turns
// into a short retry.
namespace vantrell {

inline constexpr Nanos kBusyLockRetry = std::chrono::milliseconds(50);
// The visible-file-history maintenance runs this long after its request.
inline constexpr Nanos kVisibleFileHistoryDelay = std::chrono::milliseconds(500);

// A separately locked cell, read with one attempt at its lock.
struct WakeupCellProbe {
  bool busy = false;                // the lock was held by someone else
  bool pending = false;             // something is queued
  std::optional<SteadyTime> at;     // its instant, when it has one
};

// The cells beside the host state; an empty one offers no candidate.
struct ServiceWakeupSources {
  std::function<WakeupCellProbe()> visible_file_history;
  // Pending window-state saves: `at` is the earliest due instant.
  std::function<WakeupCellProbe()> window_state_queue;
};

// The smallest wait until something is due: a pending clear's commit, the
// next history cleanup after a change, the visible file history's
// maintenance and queued window-state saves; none when nothing is pending
// (the loop then sleeps until notified).
std::optional<Nanos> next_service_wakeup(const Host& host, const ServiceWakeupSources& sources = {});

}  // namespace vantrell
