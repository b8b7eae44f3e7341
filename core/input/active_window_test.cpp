#include "core/input/active_window.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

using platform::kEventSystemForeground;
using platform::kEventSystemMinimizeEnd;

TEST(ActiveWindow, RingsFollowThePushRule) {
  ActiveWindowTracker tracker;
  for (platform::Hwnd w : {0, 7, 7, 8, 7}) tracker.remember_foreground_window(w);
  tracker.on_event(kEventSystemForeground, 5);
  tracker.on_event(kEventSystemForeground, 5);
  EXPECT_EQ(tracker.foreground_event_history(), (std::vector<platform::Hwnd>{5}));
  for (platform::Hwnd w = 1; w <= 150; ++w) tracker.on_event(kEventSystemForeground, 1000 + w);
  const auto history = tracker.foreground_event_history();
  ASSERT_EQ(history.size(), 100u);
  EXPECT_EQ(history.front(), 1150u);
  EXPECT_EQ(history.back(), 1051u);
  EXPECT_EQ(tracker.activation_epoch(), 152u);
}

TEST(ActiveWindow, EventsNeverWaitAndMinimizeEndDoesNotMoveTheEpoch) {
  ActiveWindowTracker tracker;
  int foreground_calls = 0;
  int wakes = 0;
  tracker.set_foreground_callback([&](platform::Hwnd) { ++foreground_calls; });
  tracker.set_wake_callback([&] { ++wakes; });
  tracker.on_event(kEventSystemMinimizeEnd, 9);
  EXPECT_EQ(tracker.activation_epoch(), 0u);
  EXPECT_EQ(foreground_calls, 0);
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(tracker.last_event_window(), platform::Hwnd{9});
  tracker.on_event(0x8000, 10);  // other events are ignored
  EXPECT_EQ(wakes, 1);
  {
    std::lock_guard held(tracker.lock_for_tests());
    std::thread([&] { tracker.on_event(kEventSystemForeground, 11); }).join();
  }
  EXPECT_EQ(tracker.activation_epoch(), 1u);
  EXPECT_EQ(foreground_calls, 1);
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(tracker.foreground_event_history(), (std::vector<platform::Hwnd>{9}));
}

TEST(ActiveWindow, RecentWindowSkipsOwnHiddenAndExcluded) {
  platform::sim::TempFolder temp;
  auto sim = platform::sim::make_test_desktop(temp.path());
  auto& session = *sim.session;
  const std::uint32_t other = session.create_program("C:\\Tools\\editor.exe");
  platform::sim::ProgramWindowSpec spec;
  spec.pid = other;
  spec.minimized = true;
  const platform::Hwnd minimised = session.create_program_window(spec);
  spec.minimized = false;
  const platform::Hwnd excluded = session.create_program_window(spec);
  spec.visible = false;
  const platform::Hwnd hidden = session.create_program_window(spec);
  platform::CreateWindowSpec own;
  own.class_name = "Own";
  ASSERT_TRUE(sim.desktop.windows->register_class({"Own", 0, nullptr}));
  const platform::Hwnd own_window = sim.desktop.windows->create_window(own);
  sim.desktop.windows->show_window(own_window, 5);

  ActiveWindowTracker tracker;
  EXPECT_EQ(tracker.recent_foreground_windows(0, *sim.desktop.windows, session.own_pid()), std::nullopt);
  for (platform::Hwnd w : {minimised, excluded, hidden, own_window}) tracker.remember_foreground_window(w);
  EXPECT_EQ(tracker.recent_foreground_windows(excluded, *sim.desktop.windows, session.own_pid()), minimised);
}

}  // namespace
}  // namespace vantrell
