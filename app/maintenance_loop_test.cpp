#include "app/maintenance_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace vantrell::app {
namespace {

using namespace std::chrono_literals;

// The host's schedule as the test sets it, and the runs it saw.
struct Schedule {
  std::mutex mutex;
  std::deque<std::optional<Nanos>> delays;  // the last one repeats
  int runs = 0;
  int asked = 0;

  std::optional<Nanos> next() {
    std::lock_guard lock(mutex);
    ++asked;
    auto delay = delays.front();
    if (delays.size() > 1) delays.pop_front();
    return delay;
  }
  int run_count() {
    std::lock_guard lock(mutex);
    return runs;
  }
  void wait_asked(int count) {
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (asked >= count) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

class MaintenanceLoopTest : public ::testing::Test {
 protected:
  void start() {
    loop = std::thread([this] {
      run_host_maintenance_loop(notifier, clock, {[this] { return schedule.next(); },
                                                  [this] {
                                                    std::lock_guard lock(schedule.mutex);
                                                    ++schedule.runs;
                                                    if (schedule.runs == 2) throw std::runtime_error("job failed");
                                                  }},
                                stop);
    });
  }
  ~MaintenanceLoopTest() override {
    stop->store(true);
    notifier.notify();
    if (loop.joinable()) loop.join();
  }

  ManualClock clock;
  Notifier notifier;
  Schedule schedule;
  std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
  std::thread loop;
};

TEST_F(MaintenanceLoopTest, ADelayThatPassesRunsTheJobsOnceAndASignalOnlyRecomputes) {
  schedule.delays = {10s, 10s, std::nullopt};
  start();
  schedule.wait_asked(1);
  clock.wait_for_waiters(1);
  // A signal before the deadline: the delay is asked again, nothing runs.
  notifier.notify();
  schedule.wait_asked(2);
  clock.wait_for_waiters(1);
  EXPECT_EQ(schedule.run_count(), 0);
  clock.advance(10s);
  // Then nothing is scheduled: the loop waits for a signal alone.
  schedule.wait_asked(3);
  clock.wait_for_waiters(1);
  clock.advance(1h);
  EXPECT_EQ(schedule.run_count(), 1);
}

TEST_F(MaintenanceLoopTest, AZeroDelayRunsAtOnceAndAFailingJobIsDropped) {
  schedule.delays = {0s, 0s, std::nullopt};
  start();
  // The second run throws; the loop goes on to the third delay and waits.
  schedule.wait_asked(3);
  clock.wait_for_waiters(1);
  EXPECT_EQ(schedule.run_count(), 2);
}

}  // namespace
}  // namespace vantrell::app
