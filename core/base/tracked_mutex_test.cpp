#include "core/base/tracked_mutex.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace vantrell {
namespace {

using namespace std::chrono_literals;

TEST(TrackedMutex, CountsHoldsFromFourMillisecondsAndKeepsTheFirstLongest) {
  ManualClock clock;
  TrackedMutex mutex(clock);
  struct Hold {
    std::chrono::microseconds length;
    bool slow;
  };
  const Hold holds[] = {{3'999us, false}, {4'000us, true}, {10ms, true}, {10ms, true}, {1ms, false}};
  std::uint64_t expected_slow = 0;
  std::uint32_t first_ten_ms_line = 0;
  std::uint64_t first_ten_ms_end = 0;
  for (const Hold& h : holds) {
    auto guard = mutex.lock();
    const std::uint32_t line = std::source_location::current().line() - 1;
    clock.advance(h.length);
    if (h.length == 10ms && first_ten_ms_line == 0) {
      first_ten_ms_line = line;
      first_ten_ms_end = mutex.clock_micros();
    }
    guard.unlock();
    if (h.slow) ++expected_slow;
    EXPECT_EQ(mutex.stats().slow_hold_count, expected_slow) << h.length.count();
  }
  const TrackedMutexStats stats = mutex.stats();
  EXPECT_EQ(stats.longest_hold_us, 10'000u);
  EXPECT_EQ(stats.longest_hold_at_us, first_ten_ms_end);
  ASSERT_TRUE(stats.longest_hold_site.has_value());
  EXPECT_EQ(stats.longest_hold_site->line(), first_ten_ms_line);
}

TEST(TrackedMutex, ReportsTheHolderWhileHeldAndTryLockNeverWaits) {
  ManualClock clock;
  TrackedMutex mutex(clock);
  EXPECT_FALSE(mutex.holder().has_value());
  {
    auto guard = mutex.lock();
    const std::uint32_t line = std::source_location::current().line() - 1;
    clock.advance(2ms);
    const auto holder = mutex.holder();
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->site.line(), line);
    EXPECT_EQ(holder->held_for_us, 2'000u);
    std::thread other([&] { EXPECT_FALSE(mutex.try_lock().has_value()); });
    other.join();
  }
  EXPECT_FALSE(mutex.holder().has_value());
  EXPECT_TRUE(mutex.try_lock().has_value());
}

TEST(TrackedMutex, ASlowHolderUnderContentionIsRecordedWithItsSite) {
  ManualClock clock;
  TrackedMutex mutex(clock);
  std::uint32_t slow_line = 0;
  std::atomic<bool> held{false};
  int shared = 0;

  std::thread slow([&] {
    auto guard = mutex.lock();
    slow_line = std::source_location::current().line() - 1;
    held = true;
    held.notify_all();
    // Other threads pile up on the lock while the clock moves on.
    clock.sleep_for(6ms);
    ++shared;
  });
  held.wait(false);
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.emplace_back([&] {
      for (int n = 0; n < 500; ++n) {
        auto guard = mutex.lock();
        ++shared;
      }
    });
  }
  clock.wait_for_waiters(1);
  clock.advance(6ms);
  slow.join();
  for (auto& t : waiters) t.join();

  EXPECT_EQ(shared, 2001);
  const TrackedMutexStats stats = mutex.stats();
  EXPECT_EQ(stats.slow_hold_count, 1u);
  EXPECT_EQ(stats.longest_hold_us, 6'000u);
  ASSERT_TRUE(stats.longest_hold_site.has_value());
  EXPECT_EQ(stats.longest_hold_site->line(), slow_line);
}

}  // namespace
}  // namespace vantrell
