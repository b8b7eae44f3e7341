#include "app/runtime_stop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vantrell::app {
namespace {

using namespace std::chrono_literals;

TEST(RuntimeStop, AnIdleRuntimeStopsWithinTheLimit) {
  auto runtime = std::make_unique<Runtime>(RuntimeOptions{2, 2, "stop-test"});
  std::atomic<bool> ran{false};
  runtime->post([&] { ran = true; });
  while (!ran) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(stop_runtime_within(std::move(runtime), system_clock(), 2s));
}

// Work that does not end in time is left running, and the stop returns
// instead of waiting for it.
TEST(RuntimeStop, WorkPastTheLimitIsLeftRunningAndReported) {
  auto runtime = std::make_unique<Runtime>(RuntimeOptions{2, 2, "stop-test"});
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto started = std::make_shared<std::atomic<bool>>(false);
  runtime->post_blocking([release, started] {
    *started = true;
    while (!*release) std::this_thread::sleep_for(1ms);
  });
  while (!*started) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(stop_runtime_within(std::move(runtime), system_clock(), 50ms));
  EXPECT_TRUE(runtime_work_abandoned());
  *release = true;
}

}  // namespace
}  // namespace vantrell::app
