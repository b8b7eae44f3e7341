#include "core/host_events/host_event_sink.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/clipboard_formats/test_paste_desktop.h"
#include "core/host_events/capture_pause.h"
#include "core/host_events/hook_callback_depth.h"

namespace vantrell {
namespace {

std::vector<std::string> names(const DrainedHostEvents& drained) {
  std::vector<std::string> out;
  for (const auto& e : drained.events) out.push_back(e.name);
  return out;
}

class HostEventSinkTest : public ::testing::Test {
 protected:
  ManualClock clock_;
  HostEventSink sink_ = new_host_event_sink(clock_);
};

TEST_F(HostEventSinkTest, EventsDrainInOrderAndOnePermitWakesOnce) {
  HostEventSink clone = sink_;
  emit_host_event(sink_, "a", json::Value());
  emit_host_event(clone, "b", json::Value());
  emit_host_event(sink_, "c", json::Value());
  EXPECT_TRUE(wait_events_ready(sink_, clock_, clock_.steady_now()));
  EXPECT_FALSE(wait_events_ready(sink_, clock_, clock_.steady_now()));
  const auto drained = drain_host_events(sink_);
  EXPECT_EQ(names(drained), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(drained.dropped, 0u);
  EXPECT_TRUE(drain_host_events(sink_).events.empty());
}

TEST_F(HostEventSinkTest, HookThreadDropsWhenQueueBusyAndDrainCountsIt) {
  std::unique_lock busy(sink_.events->mutex);
  std::thread hook([&] {
    HookCallbackScope scope;
    emit_host_event(sink_, "lost", json::Value());
  });
  hook.join();
  busy.unlock();
  {
    HookCallbackScope scope;
    emit_host_event(sink_, "kept", json::Value());
  }
  const auto drained = drain_host_events(sink_);
  EXPECT_EQ(names(drained), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(drained.dropped, 1u);
  EXPECT_EQ(drain_host_events(sink_).dropped, 0u);
}

TEST_F(HostEventSinkTest, CallbackMayReplaceItsOwnSlot) {
  int calls = 0;
  set_persist_failure_handler(sink_, [&] {
    ++calls;
    set_persist_failure_handler(sink_, [&] { calls += 10; });
  });
  notify_persist_failed(sink_);
  notify_persist_failed(sink_);
  EXPECT_EQ(calls, 11);
}

TEST_F(HostEventSinkTest, CapturePausesFollowTheClock) {
  EXPECT_FALSE(capture_paused(sink_, clock_));
  set_capture_pause(sink_, clock_, std::chrono::seconds(1));
  EXPECT_TRUE(capture_paused(sink_, clock_));
  clock_.advance(std::chrono::seconds(1));
  EXPECT_FALSE(capture_paused(sink_, clock_));
  set_global_capture_pause(clock_, std::chrono::seconds(1));
  EXPECT_TRUE(global_capture_paused(clock_));
  clock_.advance(std::chrono::seconds(1));
  EXPECT_FALSE(global_capture_paused(clock_));
}

TEST_F(HostEventSinkTest, SourceIsResolvedOncePerSequence) {
  testing::PasteDesktop desk;
  desk.open_program("C:\\Apps\\Notepad");
  int provided = 0;
  set_capture_context_provider(sink_, [&]() -> std::optional<OneShotAction> {
    ++provided;
    return OneShotAction([] {});
  });
  std::optional<CaptureSourceCache> cache;
  refresh_capture_source(cache, 5, sink_, desk.desktop());
  desk.open_program("C:\\Apps\\chrome.exe");
  refresh_capture_source(cache, 5, sink_, desk.desktop());
  ASSERT_TRUE(cache.has_value());
  EXPECT_EQ(cache->source_exe, "Notepad.exe");
  EXPECT_EQ(provided, 1);
  refresh_capture_source(cache, 6, sink_, desk.desktop());
  EXPECT_EQ(cache->source_exe, "chrome.exe");
  EXPECT_EQ(provided, 2);
}

}  // namespace
}  // namespace vantrell
