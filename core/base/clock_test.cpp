#include "core/base/clock.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace vantrell {
namespace {

using namespace std::chrono_literals;

TEST(ManualClock, AdvancesWallAndSteadyTimeTogether) {
  ManualClock clock(UtcDateTime{100, 900'000'000});
  const SteadyTime start = clock.steady_now();
  clock.advance(1'200ms);
  EXPECT_EQ(clock.now_utc(), (UtcDateTime{102, 100'000'000}));
  EXPECT_EQ(clock.now_unix_ms(), 102'100);
  EXPECT_EQ(clock.steady_now() - start, 1'200ms);
  clock.set_utc({50, 0});
  EXPECT_EQ(clock.now_unix_ms(), 50'000);
  EXPECT_EQ(clock.steady_now() - start, 1'200ms);
}

TEST(ManualClock, ReleasesATimedWaiterOnlyOnceItsDeadlinePasses) {
  ManualClock clock;
  std::mutex mutex;
  std::condition_variable_any cv;
  std::atomic<bool> finished{false};
  bool ready_result = true;
  std::thread waiter([&] {
    std::unique_lock lock(mutex);
    ready_result = clock.wait_for(lock, cv, 5s, [] { return false; });
    finished = true;
  });
  clock.wait_for_waiters(1);
  clock.advance(4s);
  EXPECT_FALSE(finished.load());
  clock.advance(1s);
  waiter.join();
  EXPECT_TRUE(finished.load());
  EXPECT_FALSE(ready_result);
  EXPECT_EQ(clock.waiter_count(), 0u);
}

TEST(ManualClock, AWaiterNotifiedBeforeItsDeadlineSeesTheCondition) {
  ManualClock clock;
  std::mutex mutex;
  std::condition_variable_any cv;
  bool flag = false;
  bool result = false;
  std::thread waiter([&] {
    std::unique_lock lock(mutex);
    result = clock.wait_for(lock, cv, 1h, [&] { return flag; });
  });
  clock.wait_for_waiters(1);
  {
    std::lock_guard lock(mutex);
    flag = true;
  }
  cv.notify_all();
  waiter.join();
  EXPECT_TRUE(result);
}

TEST(ManualClock, SleepEndsWhenTheClockIsAdvancedFarEnough) {
  ManualClock clock;
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    clock.sleep_for(30s);
    woke = true;
  });
  clock.wait_for_waiters(1);
  clock.advance(29s);
  EXPECT_FALSE(woke.load());
  clock.advance(2s);
  sleeper.join();
  EXPECT_TRUE(woke.load());
}

TEST(ManualClock, AnExpiredDeadlineDoesNotWait) {
  ManualClock clock;
  std::mutex mutex;
  std::condition_variable_any cv;
  std::unique_lock lock(mutex);
  EXPECT_EQ(clock.wait_until(lock, cv, clock.steady_now()), std::cv_status::timeout);
  EXPECT_FALSE(clock.wait_for(lock, cv, 0s, [] { return false; }));
  EXPECT_TRUE(clock.wait_for(lock, cv, 0s, [] { return true; }));
}

TEST(SystemClock, GivesTheCurrentTimeAndSaturatesHugeDeadlines) {
  Clock& clock = system_clock();
  EXPECT_GT(clock.now_unix_ms(), 1'700'000'000'000);
  EXPECT_EQ(clock.deadline_after(Nanos::max()), SteadyTime::max());
  std::mutex mutex;
  std::condition_variable_any cv;
  std::unique_lock lock(mutex);
  EXPECT_FALSE(clock.wait_for(lock, cv, 1ms, [] { return false; }));
}

}  // namespace
}  // namespace vantrell
