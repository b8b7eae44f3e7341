#pragma once

#include <chrono>
#include <optional>

#include "core/base/clock.h"
#include "ui/history/view.h"

// How long the history view's host-event loop may sleep before it looks at
// the view again: the smallest of its candidates, each as time left from
// now (zero when already past); absent candidates do not count, and with
// none the loop sleeps until the next host event.
namespace vantrell::ui {

inline constexpr Nanos kWakeMoveTick = std::chrono::milliseconds(10);
inline constexpr Nanos kWakeBusyTick = std::chrono::milliseconds(50);
inline constexpr Nanos kWakeAutoScrollDelay = std::chrono::milliseconds(500);

// The facts the plan reads; the parts of the native window binding, the
// list operations and the favourites view that are not built yet stay at
// their "absent" values.
struct WakeupFacts {
  SteadyTime now{};
  bool has_native_binding = false;
  bool binding_animating_move = false;
  bool binding_first_flag = false;
  bool binding_second_flag = false;
  bool busy = false;
  std::optional<SteadyTime> history_cache_cleanup;
  std::optional<SteadyTime> favorites_cache_cleanup;
  bool auto_scroll_to_top = false;
  bool idle_armed = false;
  bool idle_done = false;
  std::optional<SteadyTime> idle_recorded_at;
  bool live_host = false;
  bool scrollbar_dragging = false;
  bool favorites_quiet = true;
  std::optional<Nanos> host_idle_timer_left;
};

std::optional<Nanos> plan_wakeup_interval(const WakeupFacts& facts);

// The view's own facts (the host's busy state and idle timer asked on the
// live host).
WakeupFacts history_wakeup_facts(const ClipboardPreview& view, SteadyTime now);
std::optional<Nanos> history_wakeup_interval(const ClipboardPreview& view, App& app);

// The view observer's rule: the loop re-plans unless the interval is
// present and at most 50 ms.
bool wake_event_loop_for(std::optional<Nanos> interval);

}  // namespace vantrell::ui
