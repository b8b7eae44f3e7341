#include "core/host_helpers/service_wakeup.h"

#include <gtest/gtest.h>

#include <future>

#include "core/host_helpers/host_helpers_fixture.h"

namespace vantrell {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class ServiceWakeupTest : public ::testing::Test {
 protected:
  HostStateGuard state() { return lock_host_state(*host_.host().shared); }
  SteadyTime now() { return host_.clock().steady_now(); }

  testing::HelpersHost host_;
};

TEST_F(ServiceWakeupTest, CandidatesTable) {
  EXPECT_EQ(next_service_wakeup(host_.host()), std::nullopt);

  {
    auto s = state();
    s->history_changed = true;
    s->last_retention_run = now() - seconds(1);
  }
  EXPECT_EQ(next_service_wakeup(host_.host()), seconds(9));
  state()->retention_running = true;
  EXPECT_EQ(next_service_wakeup(host_.host()), std::nullopt);
  state()->retention_running = false;

  // A clear made 2 s ago commits in 3 s and suppresses the other candidates.
  {
    auto s = state();
    s->pending_clear = PendingClear{};
    s->pending_clear->deadline = now() + seconds(3);
    s->last_retention_run = now() - seconds(20);
    s->clipboard_visible = true;
  }
  ServiceWakeupSources sources;
  sources.visible_file_history = [] { return WakeupCellProbe{false, true, std::nullopt}; };
  EXPECT_EQ(next_service_wakeup(host_.host(), sources), seconds(3));
  state()->pending_clear.reset();
  EXPECT_EQ(next_service_wakeup(host_.host(), sources), Nanos::zero());
  state()->history_changed = false;
  sources.visible_file_history = [this] { return WakeupCellProbe{false, true, now()}; };
  EXPECT_EQ(next_service_wakeup(host_.host(), sources), milliseconds(500));
  state()->collapsed = true;
  EXPECT_EQ(next_service_wakeup(host_.host(), sources), std::nullopt);

  // An overdue window-state save, and a busy queue.
  sources.window_state_queue = [this] { return WakeupCellProbe{false, true, now() - seconds(1)}; };
  EXPECT_EQ(next_service_wakeup(host_.host(), sources), Nanos::zero());
  sources.window_state_queue = [] { return WakeupCellProbe{true, false, std::nullopt}; };
  EXPECT_EQ(next_service_wakeup(host_.host(), sources), kBusyLockRetry);
}

TEST_F(ServiceWakeupTest, AHeldHostLockGivesAShortRetryWithoutWaiting) {
  auto held = state();
  auto answer = std::async(std::launch::async, [this] { return next_service_wakeup(host_.host()); });
  EXPECT_EQ(answer.get(), kBusyLockRetry);
}

}  // namespace
}  // namespace vantrell
