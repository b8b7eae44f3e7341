#include "core/host_helpers/service_wakeup.h"

#include <algorithm>

#include "core/host/history_retention.h"

namespace vantrell {

namespace {

Nanos time_until(SteadyTime at, SteadyTime now) { return at > now ? at - now : Nanos::zero(); }

void offer(std::optional<Nanos>& best, Nanos candidate) { best = best ? std::min(*best, candidate) : candidate; }

}  // namespace

std::optional<Nanos> next_service_wakeup(const Host& host, const ServiceWakeupSources& sources) {
  const SteadyTime now = host.shared->clock.steady_now();
  std::optional<Nanos> best;
  {
    auto state = try_lock_host_state(*host.shared);
    if (!state) return kBusyLockRetry;
    const bool clear_pending = (*state)->pending_clear.has_value();
    if (clear_pending) offer(best, time_until((*state)->pending_clear->deadline, now));
    if ((*state)->history_changed && !(*state)->retention_running && !clear_pending) {
      offer(best, time_until((*state)->last_retention_run + kRetentionSpacing, now));
    }
    if ((*state)->clipboard_visible && !(*state)->collapsed && !clear_pending && sources.visible_file_history) {
      const WakeupCellProbe probe = sources.visible_file_history();
      if (probe.busy) {
        offer(best, kBusyLockRetry);
      } else if (probe.pending) {
        offer(best, probe.at ? time_until(*probe.at + kVisibleFileHistoryDelay, now) : Nanos::zero());
      }
    }
  }
  if (sources.window_state_queue) {
    const WakeupCellProbe probe = sources.window_state_queue();
    if (probe.busy) {
      offer(best, kBusyLockRetry);
    } else if (probe.pending && probe.at) {
      offer(best, time_until(*probe.at, now));
    }
  }
  return best;
}

}  // namespace vantrell
