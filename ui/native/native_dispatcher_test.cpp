#include "ui/native/native_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_pump_thread.h"
#include "ui/native/native_subclass.h"
#include "ui/native/native_test_support.h"

namespace vantrell::ui {
namespace {

using testing::GlueDesk;

TEST(NativeDispatcher, OneMessageServesABurstAndStepsQueuedByStepsWaitForTheNext) {
  GlueDesk d;
  const Hwnd h = d.window({100, 100, 500, 400});
  std::vector<std::string> ran;
  for (const char* name : {"a", "b", "c"}) {
    ASSERT_TRUE(queue_native_window_step(h, [&ran, name](Hwnd) -> NativeResult {
      ran.push_back(name);
      return {};
    }));
  }
  EXPECT_TRUE(native_window_work_pending(h));
  EXPECT_EQ(d.pump(), 1);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(native_window_work_pending(h));

  ran.clear();
  ASSERT_TRUE(queue_native_window_step(h, [&](Hwnd window) -> NativeResult {
    ran.push_back("outer");
    return queue_native_window_step(window, [&](Hwnd) -> NativeResult {
      ran.push_back("inner");
      return {};
    });
  }));
  EXPECT_EQ(d.pump(), 2);  // the inner step posted a second message
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST(NativeDispatcher, OwnersDropStepsAndErrorsSilentlyOnceTheyStopHolding) {
  GlueDesk d;
  const Hwnd h = d.window({100, 100, 500, 400});
  bool parent_holds = true;
  bool child_holds = true;
  NativeOwner parent = make_native_owner([&] { return parent_holds; }, nullptr);
  NativeOwner previous = set_current_native_owner(make_native_owner([&] { return child_holds; }, parent));
  int ran = 0;
  ASSERT_TRUE(queue_native_window_step(h, [&](Hwnd) -> NativeResult {
    ++ran;
    return {};
  }));
  ASSERT_TRUE(queue_native_window_step(h, [](Hwnd) -> NativeResult { return std::unexpected(std::string("boom")); }));
  set_current_native_owner(previous);

  // Owned by a failing step: the error comes back once while the owner holds.
  d.pump();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(take_native_window_error(h), "boom");
  EXPECT_EQ(take_native_window_error(h), std::nullopt);

  // The same step after the parent stopped holding is dropped unrun.
  set_current_native_owner(make_native_owner([&] { return child_holds; }, parent));
  ASSERT_TRUE(queue_native_window_step(h, [&](Hwnd) -> NativeResult {
    ++ran;
    return {};
  }));
  ASSERT_TRUE(queue_native_window_step(h, [&](Hwnd) -> NativeResult {
    parent_holds = false;  // a later step changes the state
    return std::unexpected(std::string("late"));
  }));
  set_current_native_owner(nullptr);
  d.pump();
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(take_native_window_error(h), std::nullopt);  // its owner stopped holding

  ASSERT_TRUE(queue_native_window_step(h, [&](Hwnd) -> NativeResult {
    ++ran;
    return {};
  }));
  EXPECT_EQ(d.pump(), 1);
  EXPECT_EQ(ran, 3);  // queued without an owner
}

TEST(NativeDispatcher, FailedPostDropsTheEntryAndDestructionDropsQueuedSteps) {
  GlueDesk d;
  const Hwnd h = d.window({100, 100, 500, 400});
  d.s->fail_next(platform::sim::SimOp::PostMessage, 1816);
  int ran = 0;
  auto counted = [&](Hwnd) -> NativeResult {
    ++ran;
    return {};
  };
  EXPECT_FALSE(queue_native_window_step(h, counted));
  EXPECT_FALSE(native_window_work_pending(h));

  ASSERT_TRUE(queue_native_window_step(h, counted));
  d.s->destroy_window(h);
  d.pump();
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(native_window_work_pending(h));
}

TEST(NativeDispatcher, WindowsOfAnotherThreadAreRefused) {
  GlueDesk d;
  platform::sim::PumpThread other(*d.s);
  const Hwnd foreign = other.run([&] { return d.window({0, 0, 200, 200}); });
  const auto queued = with_native_window_hwnd(foreign, [](Hwnd) -> NativeResult { return {}; });
  ASSERT_FALSE(queued);
  EXPECT_EQ(queued.error(), "Native window is not owned by this UI thread.");
  EXPECT_EQ(with_native_window_hwnd(Hwnd{0}, [](Hwnd) -> NativeResult { return {}; }).error(),
            "DRAV did not return a Windows window handle.");
}

TEST(NativeDispatcher, NoActivateUpdatesTheSubclassDataUnlessItIsADispatcherOnly) {
  GlueDesk d;
  const Hwnd tool = d.window({0, 0, 200, 200});
  ASSERT_TRUE(make_native_tool_window(tool));
  EXPECT_EQ(d.ex_style(tool) & (platform::kWsExToolWindow | platform::kWsExAppWindow), platform::kWsExToolWindow);
  ASSERT_TRUE(set_native_no_activate(tool, true));
  EXPECT_EQ(d.s->get_window_subclass(tool, &native_window_subclass_proc, kNativeSubclassId), 1u);
  EXPECT_NE(d.ex_style(tool) & platform::kWsExNoActivate, 0u);
  // Any later extended-style write keeps the policy.
  d.s->set_window_long(tool, platform::kGwlExStyle, platform::kWsExAppWindow);
  EXPECT_EQ(d.ex_style(tool), platform::kWsExToolWindow | platform::kWsExNoActivate);
  EXPECT_EQ(d.s->send_message(tool, platform::kWmMouseActivate, 0, 0), 3);

  const Hwnd plain = d.window({0, 0, 200, 200});
  ASSERT_TRUE(register_native_window_dispatcher(plain));
  ASSERT_TRUE(set_native_no_activate(plain, true));
  EXPECT_EQ(d.s->get_window_subclass(plain, &native_window_subclass_proc, kNativeSubclassId), kSubclassDispatcherOnly);
  EXPECT_EQ(d.ex_style(plain), platform::kWsExNoActivate);
}

}  // namespace
}  // namespace vantrell::ui
