#include "ui/framework/dispatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "ui/framework/task.h"
#include "ui/framework/test_app.h"

namespace vantrell::ui {
namespace {

using namespace std::chrono_literals;

TEST(TestDispatcher, RunsInOrderAndTimersOnTheManualClock) {
  TestDispatcher d;
  std::vector<int> order;
  d.dispatch_after(20ms, [&] { order.push_back(3); });
  d.dispatch_foreground([&] { order.push_back(1); });
  d.dispatch_background([&] { order.push_back(2); });
  d.dispatch_after(10ms, [&] { order.push_back(4); });
  EXPECT_EQ(d.run_until_parked(), 2u);
  EXPECT_EQ(d.pending_timers(), 2u);
  d.advance_clock(15ms);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4}));
  d.advance_clock(5ms);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3}));
  EXPECT_FALSE(d.has_pending_work());
}

// The production dispatcher: work posted to the Qt event loop and to worker
// threads, results coming back to the loop.
TEST(QtDispatcher, ForegroundBackgroundAndTimers) {
  ensure_gui_application();
  QtDispatcher d(system_clock(), 2);
  ForegroundExecutor foreground(d);
  BackgroundExecutor background(d);
  int result = 0;
  bool timer_fired = false;
  foreground
      .spawn([&]() -> Task<void> {
        result = co_await background.spawn([] { return 21 * 2; });
        co_await foreground.timer(1ms);
        timer_fired = true;
      })
      .detach();
  QElapsedTimer elapsed;
  elapsed.start();
  while (!timer_fired && elapsed.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(timer_fired);
}

}  // namespace
}  // namespace vantrell::ui
