#include "ui/history/wakeup_interval.h"

#include <gtest/gtest.h>

namespace vantrell::ui {
namespace {

using namespace std::chrono_literals;

TEST(WakeupInterval, SmallestCandidateWins) {
  const SteadyTime now{std::chrono::seconds(100)};
  struct Case {
    const char* name;
    WakeupFacts facts;
    std::optional<Nanos> want;
  };
  WakeupFacts none;
  none.now = now;
  WakeupFacts moving = none;
  moving.has_native_binding = true;
  moving.binding_animating_move = true;
  WakeupFacts busy = none;
  busy.has_native_binding = true;
  busy.binding_first_flag = true;
  busy.busy = true;
  WakeupFacts idle = busy;
  idle.busy = false;  // first flag set, second clear: no tick
  WakeupFacts idle_second = idle;
  idle_second.binding_second_flag = true;  // 50 ms when idle otherwise
  WakeupFacts cache = none;
  cache.history_cache_cleanup = now + 30s;
  cache.favorites_cache_cleanup = now - 1s;  // already due
  WakeupFacts auto_scroll = none;
  auto_scroll.auto_scroll_to_top = true;
  auto_scroll.idle_armed = true;
  auto_scroll.idle_recorded_at = now - 200ms;
  WakeupFacts host_timer = idle;
  host_timer.live_host = true;
  host_timer.host_idle_timer_left = 7s;
  WakeupFacts dragging = host_timer;
  dragging.scrollbar_dragging = true;
  const Case cases[] = {
      {"nothing", none, std::nullopt},       {"moving", moving, 10ms},         {"busy", busy, 50ms},
      {"idle", idle, std::nullopt},          {"idle, second flag", idle_second, 50ms},
      {"cache", cache, 0ns},                 {"auto scroll", auto_scroll, 300ms},
      {"host timer when quiet", host_timer, 7s}, {"not quiet while dragging", dragging, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(plan_wakeup_interval(c.facts), c.want) << c.name;
}

TEST(WakeupInterval, TheObserverWakesTheLoopUnlessSoon) {
  EXPECT_TRUE(wake_event_loop_for(std::nullopt));
  EXPECT_FALSE(wake_event_loop_for(50ms));
  EXPECT_TRUE(wake_event_loop_for(51ms));
}

}  // namespace
}  // namespace vantrell::ui
