#include "core/input/hook_report.h"

#include <gtest/gtest.h>

#include <thread>

namespace vantrell {
namespace {

TEST(HookReport, FirstChangeAtOnceThenEveryTenSeconds) {
  ManualClock clock;
  InputHookStats stats;
  EXPECT_FALSE(hook_report_due(stats, clock));
  stats.mouse_busy.fetch_add(1);
  EXPECT_TRUE(hook_report_due(stats, clock));
  const auto report = take_hook_report(stats, clock);
  ASSERT_TRUE(report);
  EXPECT_EQ((*report)[1], 1u);
  EXPECT_FALSE(hook_report_due(stats, clock));

  clock.advance(std::chrono::seconds(3));
  stats.keyboard_busy.fetch_add(2);
  EXPECT_FALSE(hook_report_due(stats, clock));
  clock.advance(std::chrono::seconds(7));
  EXPECT_TRUE(hook_report_due(stats, clock));
  EXPECT_EQ((*take_hook_report(stats, clock))[0], 2u);
}

TEST(HookReport, HeldGuardAnswersNotDue) {
  ManualClock clock;
  InputHookStats stats;
  stats.resync_dropped.fetch_add(1);
  stats.report_guard.store(true);
  std::thread([&] {
    EXPECT_FALSE(hook_report_due(stats, clock));
    EXPECT_FALSE(take_hook_report(stats, clock));
  }).join();
  stats.report_guard.store(false);
  EXPECT_TRUE(hook_report_due(stats, clock));
}

}  // namespace
}  // namespace vantrell
