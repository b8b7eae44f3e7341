#include "ui/history/wakeup_interval.h"

#include <algorithm>

namespace vantrell::ui {

namespace {

Nanos left_until(SteadyTime deadline, SteadyTime now) { return deadline > now ? deadline - now : Nanos::zero(); }

}  // namespace

std::optional<Nanos> plan_wakeup_interval(const WakeupFacts& f) {
  std::optional<Nanos> best;
  const auto offer = [&best](std::optional<Nanos> candidate) {
    if (candidate && (!best || *candidate < *best)) best = candidate;
  };
  if (f.has_native_binding) {
    if (f.binding_animating_move) {
      offer(kWakeMoveTick);
    } else if (f.busy || !(f.binding_first_flag && !f.binding_second_flag)) {
      offer(kWakeBusyTick);
    }
  }
  if (f.history_cache_cleanup) offer(left_until(*f.history_cache_cleanup, f.now));
  if (f.favorites_cache_cleanup) offer(left_until(*f.favorites_cache_cleanup, f.now));
  if (f.auto_scroll_to_top && f.idle_armed && !f.idle_done && f.idle_recorded_at) {
    offer(left_until(*f.idle_recorded_at + kWakeAutoScrollDelay, f.now));
  }
  const bool quiet = f.binding_first_flag && !f.scrollbar_dragging && f.favorites_quiet;
  if (f.live_host && quiet && f.host_idle_timer_left) offer(std::max(*f.host_idle_timer_left, Nanos::zero()));
  return best;
}

WakeupFacts history_wakeup_facts(const ClipboardPreview& view, SteadyTime now) {
  WakeupFacts facts;
  facts.now = now;
  facts.auto_scroll_to_top = view.auto_scroll_to_top;
  facts.scrollbar_dragging = is_dragging(*view.scrollbar_state);
  if (HistoryHost* host = view.host()) {
    facts.live_host = true;
    facts.busy = host->host_has_pending_work();
    facts.host_idle_timer_left = host->pending_timer_remaining();
  }
  return facts;
}

std::optional<Nanos> history_wakeup_interval(const ClipboardPreview& view, App& app) {
  return plan_wakeup_interval(history_wakeup_facts(view, app.clock().steady_now()));
}

bool wake_event_loop_for(std::optional<Nanos> interval) { return !interval || *interval > kWakeBusyTick; }

}  // namespace vantrell::ui
