#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "core/host/clipboard_actions.h"
#include "core/host/host_test_support.h"
#include "core/host/thumbnail_warmup.h"
#include "platform/system_facts.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

using namespace std::chrono_literals;
using testing::HostTest;
using testing::thread_running;

TEST_F(HostTest, ClipboardActionsRunInOrderAndAFullQueueRefusesTheSixtyFifth) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> first_started;
  std::mutex mutex;
  std::vector<int> ran;
  {
    Host host = open();
    ASSERT_TRUE(queue_clipboard_action(host, [&, released] {
      first_started.set_value();
      released.wait();
    }));
    first_started.get_future().wait();  // the blocker is running: 64 places are free
    EXPECT_TRUE(thread_running("clipboard-actions"));
    for (int i = 0; i < 64; ++i) {
      ASSERT_TRUE(queue_clipboard_action(host, [&, i] {
        std::lock_guard lock(mutex);
        ran.push_back(i);
      }));
    }
    auto refused = queue_clipboard_action(host, [] {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "剪贴板动作队列已满。");
    release.set_value();
  }
  // The host is gone: the queued jobs still run, then the worker ends.
  EXPECT_FALSE(thread_running("clipboard-actions", false));
  ASSERT_EQ(ran.size(), 64u);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
}

TEST_F(HostTest, ClipboardActionsStartAThreadOnlyWhenTheFirstJobComes) {
  Host host = open();
  EXPECT_FALSE(thread_running("clipboard-actions", false));
  std::promise<void> done;
  ASSERT_TRUE(queue_clipboard_action(host, [&] { done.set_value(); }));
  done.get_future().wait();
  // The worker waits for more jobs while the host lives.
  EXPECT_TRUE(thread_running("clipboard-actions"));
}

class ThumbnailWarmupTest : public HostTest {
 protected:
  platform::Hwnd window() {
    platform::CreateWindowSpec spec;
    spec.class_name = "STATIC";
    spec.title = "listed";
    return sim_.desktop.windows->create_window(spec);
  }
  ThumbnailWarmupIo io(ThumbnailWarmupQueue& queue) {
    return {queue, *sim_.desktop.windows, environment(), clock_,
            [this](platform::Hwnd w, Nanos max_age) { refreshed_.push_back({w, max_age}); }};
  }
  ManualClock clock_;
  std::vector<std::pair<platform::Hwnd, Nanos>> refreshed_;
};

TEST_F(ThumbnailWarmupTest, QueueKeepsTheNewestSixtyFourAndIgnoresNullAndHeadless) {
  ThumbnailWarmupQueue queue;
  for (platform::Hwnd w = 1; w <= 65; ++w) queue.push(w, false);
  queue.push(0, false);
  queue.push(99, true);
  const auto kept = queue.snapshot();
  ASSERT_EQ(kept.size(), 64u);
  EXPECT_EQ(kept.front(), 2u);
  EXPECT_EQ(kept.back(), 65u);
}

TEST_F(ThumbnailWarmupTest, OnlyLiveUnminimisedWindowsAreRefreshedWithTheMaximumAge) {
  ThumbnailWarmupQueue queue;
  const platform::Hwnd live = window();
  const platform::Hwnd minimised = window();
  sim_.desktop.windows->show_window(minimised, platform::kSwMinimize);
  const platform::Hwnd gone = window();
  ASSERT_TRUE(sim_.desktop.windows->destroy_window(gone));
  for (platform::Hwnd w : {minimised, gone, live}) queue.push(w, false);
  const ThumbnailWarmupIo warmup = io(queue);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(thumbnail_warmup_step(warmup));
  EXPECT_FALSE(thumbnail_warmup_step(warmup));
  ASSERT_EQ(refreshed_.size(), 1u);
  EXPECT_EQ(refreshed_[0].first, live);
  EXPECT_EQ(refreshed_[0].second, 20s);

  (void)environment().set("VANTRELL_LISKER_HEADLESS", "1");
  queue.push(live, false);  // queued before the switch was read
  EXPECT_TRUE(thumbnail_warmup_step(warmup));
  EXPECT_EQ(refreshed_.size(), 1u);
}

TEST_F(ThumbnailWarmupTest, LoopPacesRefreshesAndIdles) {
  ThumbnailWarmupQueue queue;
  queue.push(window(), false);
  std::atomic<bool> stop = false;
  const ThumbnailWarmupIo warmup = io(queue);
  std::thread loop([&] { thumbnail_warmup_thread(warmup, stop); });
  clock_.wait_for_waiters(1);  // after the refresh, 180 ms
  EXPECT_EQ(refreshed_.size(), 1u);
  clock_.advance(180ms);
  clock_.wait_for_waiters(1);  // empty queue, 250 ms
  stop = true;
  clock_.advance(250ms);
  loop.join();
}

TEST_F(HostTest, HeadlessHostStartsNoWarmUp) {
  (void)environment().set("VANTRELL_LISKER_HEADLESS", "1");
  HostRegistrations registrations;
  registrations.services.refresh_window_thumbnail = [](std::uint64_t, Nanos) {};
  Host host = open(std::move(registrations));
  EXPECT_FALSE(thread_running("vantrell-thumb-warmup", true));
  queue_thumbnail_warmup(environment(), 42);
  EXPECT_TRUE(thumbnail_warmup_queue().snapshot().empty());
}

}  // namespace
}  // namespace vantrell
