#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "core/base/clock.h"
#include "platform/last_error.h"
#include "platform/sim/sim_pump_thread.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<SimSession> manual_session(ManualClock& clock) {
  SimOptions options;
  options.clock = &clock;
  return SimSession::create(options);
}

Hwnd program_window(SimSession& s, std::uint32_t pid, Rect r = {100, 100, 500, 400}) {
  ProgramWindowSpec spec;
  spec.pid = pid;
  spec.rect = r;
  return s.create_program_window(spec);
}

TEST(SimMessages, PostedMessagesComeOutInOrderThenQuit) {
  auto s = SimSession::create();
  Msg m;
  EXPECT_FALSE(s->peek_message(m, 0, 0, 0, kPmRemove));
  EXPECT_TRUE(s->post_message(0, kWmUser + 1, 1, 2));
  EXPECT_TRUE(s->post_thread_message(s->current_thread_id(), kWmUser + 2, 3, 4));
  s->post_quit_message(7);
  EXPECT_TRUE(s->peek_message(m, 0, kWmUser + 2, kWmUser + 2, kPmNoRemove));  // a range skips the first
  EXPECT_EQ(m.message, kWmUser + 2u);
  ASSERT_EQ(s->get_message(m, 0, 0, 0), 1);
  EXPECT_EQ(m.message, kWmUser + 1u);
  EXPECT_EQ(m.wparam, 1u);
  ASSERT_EQ(s->get_message(m, 0, 0, 0), 1);
  EXPECT_EQ(m.lparam, 4);
  EXPECT_EQ(s->get_message(m, 0, 0, 0), 0);  // WM_QUIT once the queue is empty
  EXPECT_EQ(m.wparam, 7u);

  std::uint32_t no_queue = 0;
  std::thread([&] { no_queue = s->current_thread_id(); }).join();
  EXPECT_FALSE(s->post_thread_message(no_queue, kWmUser, 0, 0));
  EXPECT_EQ(last_error(), 1444u);
}

TEST(SimMessages, WaitsReportEventsInputAndTimeOuts) {
  auto s = SimSession::create();
  const EventHandle manual = s->create_event(true, false);
  const EventHandle automatic = s->create_event(false, true);
  const EventHandle events[] = {manual, automatic};
  EXPECT_EQ(s->msg_wait_for_multiple(events, 0, kQsAllInput, kMwmoInputAvailable), 1u);
  EXPECT_EQ(s->msg_wait_for_multiple(events, 0, kQsAllInput, kMwmoInputAvailable), kWaitTimeout);  // consumed
  s->set_event(manual);
  EXPECT_EQ(s->msg_wait_for_multiple(events, 0, kQsAllInput, kMwmoInputAvailable), 0u);
  EXPECT_EQ(s->msg_wait_for_multiple(events, 0, kQsAllInput, kMwmoInputAvailable), 0u);  // stays signalled
  s->reset_event(manual);
  s->post_message(0, kWmUser, 0, 0);
  EXPECT_EQ(s->msg_wait_for_multiple(events, 10, kQsAllInput, kMwmoInputAvailable), 2u);
  s->fail_next(SimOp::MsgWait, kErrorInvalidHandle);
  EXPECT_EQ(s->msg_wait_for_multiple(events, 10, kQsAllInput, kMwmoInputAvailable), kWaitFailed);
  EXPECT_EQ(last_error(), kErrorInvalidHandle);

  // Another thread's signal ends a wait without time-out.
  std::thread signaller([&] { s->set_event(manual); });
  Msg m;
  while (s->peek_message(m, 0, 0, 0, kPmRemove)) {
  }
  EXPECT_EQ(s->msg_wait_for_multiple(events, kInfinite, kQsAllInput, kMwmoInputAvailable), 0u);
  signaller.join();
  EXPECT_TRUE(s->close_handle(manual));
  EXPECT_EQ(s->wait_for_event(manual, 0), kWaitFailed);
}

TEST(SimMessages, MessagesSentToAnotherThreadRunThereAndAnswer) {
  auto s = SimSession::create();
  PumpThread ui(*s);
  static std::atomic<std::uint32_t> handled_on{0};
  static SimSession* session = nullptr;
  session = s.get();
  const Hwnd h = ui.run([&] {
    s->register_class(WindowClass{"Echo", 0, [](Hwnd w, std::uint32_t msg, std::uint64_t wp, std::int64_t lp) -> std::int64_t {
                                    if (msg == kWmUser) {
                                      handled_on = session->current_thread_id();
                                      return static_cast<std::int64_t>(wp) * 2;
                                    }
                                    return session->def_window_proc(w, msg, wp, lp);
                                  }});
    CreateWindowSpec spec;
    spec.class_name = "Echo";
    spec.parent = kHwndMessage;
    return s->create_window(spec);
  });
  EXPECT_EQ(s->send_message(h, kWmUser, 21, 0), 42);
  EXPECT_EQ(handled_on.load(), ui.tid());
  const auto r = s->send_message_timeout(h, kWmUser, 5, 0, kSmtoAbortIfHung | kSmtoBlock, 100);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.result, 10);
  EXPECT_FALSE(s->send_message_timeout(0xDEAD, kWmNull, 0, 0, 0, 100).ok);
  EXPECT_EQ(last_error(), 1400u);
}

TEST(SimMessages, AThreadThatDoesNotPumpTimesTheSenderOut) {
  auto s = SimSession::create();
  std::promise<void> release;
  std::promise<Hwnd> created;
  std::thread busy([&] {
    CreateWindowSpec spec;
    spec.class_name = "STATIC";
    spec.parent = kHwndMessage;
    created.set_value(s->create_window(spec));
    release.get_future().wait();  // never retrieves messages meanwhile
  });
  const Hwnd h = created.get_future().get();
  const auto r = s->send_message_timeout(h, kWmNull, 0, 0, kSmtoBlock, 20);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(last_error(), kErrorTimeout);
  release.set_value();
  busy.join();
}

TEST(SimMessages, AHungWindowFailsAtOnce) {
  ManualClock clock;  // never advanced: any wait would hang the test
  auto s = manual_session(clock);
  const auto pid = s->create_program("C:\\Apps\\frozen.exe");
  const Hwnd h = program_window(*s, pid);
  EXPECT_TRUE(s->send_message_timeout(h, kWmNull, 0, 0, kSmtoAbortIfHung | kSmtoBlock, 200).ok);
  s->set_hung(h, true);
  set_last_error(0);
  const auto r = s->send_message_timeout(h, kWmNull, 0, 0, kSmtoAbortIfHung | kSmtoBlock, 200);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(last_error(), kErrorTimeout);
  const auto messages = s->received_messages(h);
  ASSERT_EQ(messages.size(), 1u);  // the hung window never saw the second one
  EXPECT_EQ(messages[0].message, kWmNull);
}

TEST(SimMessages, MenuModeEndsOnCancelModeUnlessSticky) {
  auto s = SimSession::create();
  const auto pid = s->create_program("C:\\Apps\\menus.exe");
  const Hwnd h = program_window(*s, pid);
  s->user_activate(h);
  s->set_menu_mode(h, kGuiInMenuMode, h, false);
  EXPECT_EQ(s->gui_thread_info(0)->flags & kGuiInMenuMode, kGuiInMenuMode);
  EXPECT_EQ(s->gui_thread_info(0)->menu_owner, h);
  EXPECT_TRUE(s->send_message_timeout(h, kWmCancelMode, 0, 0, kSmtoAbortIfHung | kSmtoBlock, 100).ok);
  EXPECT_EQ(s->gui_thread_info(0)->flags, 0u);
  s->set_menu_mode(h, kGuiPopupMenuMode, h, true);
  s->send_message(h, kWmCancelMode, 0, 0);
  EXPECT_EQ(s->gui_thread_info(0)->flags, kGuiPopupMenuMode);
  s->fail_next(SimOp::GuiThreadInfo, kErrorAccessDenied);
  EXPECT_FALSE(s->gui_thread_info(0));
}

TEST(SimMessages, ForegroundChangesCanBeRefusedOrLate) {
  ManualClock clock;
  auto s = manual_session(clock);
  const auto pid = s->create_program("C:\\Apps\\target.exe");
  const Hwnd a = program_window(*s, pid);
  const Hwnd b = program_window(*s, pid, {600, 100, 900, 400});
  s->user_activate(a);
  EXPECT_EQ(s->foreground_window(), a);

  s->set_foreground_policy(ForegroundPolicy::Refuse);
  EXPECT_FALSE(s->set_foreground_window(b));
  EXPECT_EQ(s->foreground_window(), a);

  s->set_foreground_policy(ForegroundPolicy::Delay, 150ms);
  EXPECT_TRUE(s->set_foreground_window(b));
  EXPECT_EQ(s->foreground_window(), a);
  clock.advance(150ms);
  EXPECT_EQ(s->foreground_window(), b);

  s->set_foreground_policy(ForegroundPolicy::Accept);
  s->user_minimize(b);
  EXPECT_EQ(s->foreground_window(), a);  // the next window in line
  EXPECT_TRUE(s->show_window_async(b, kSwRestore) == true);
  EXPECT_FALSE(s->is_iconic(b));
  EXPECT_EQ(s->foreground_window(), b);
}

TEST(SimMessages, ForegroundEventsReachTheHookThread) {
  auto s = SimSession::create();
  PumpThread hooks(*s);
  static std::vector<std::pair<std::uint32_t, Hwnd>>* seen = nullptr;
  std::vector<std::pair<std::uint32_t, Hwnd>> log;
  seen = &log;
  hooks.run([&] {
    for (std::uint32_t e : {kEventSystemForeground, kEventSystemMinimizeEnd}) {
      s->set_win_event_hook(e, e,
                            [](HookHandle, std::uint32_t event, Hwnd h, std::int32_t, std::int32_t, std::uint32_t,
                               std::uint32_t) { seen->emplace_back(event, h); },
                            0, 0, kWinEventOutOfContext | kWinEventSkipOwnProcess);
    }
  });
  const auto pid = s->create_program("C:\\Apps\\other.exe");
  const Hwnd theirs = program_window(*s, pid);
  s->user_activate(theirs);
  s->user_minimize(theirs);
  s->user_activate(theirs);  // restores it
  // A window of this program coming forward is skipped.
  const Hwnd mine = hooks.run([&] {
    CreateWindowSpec spec;
    spec.class_name = "STATIC";
    spec.style = kWsVisible | kWsPopup;
    spec.width = 10;
    spec.height = 10;
    return s->create_window(spec);
  });
  s->user_activate(mine);
  hooks.run([] {});
  EXPECT_EQ(log, (std::vector<std::pair<std::uint32_t, Hwnd>>{
                     {kEventSystemForeground, theirs}, {kEventSystemMinimizeEnd, theirs}, {kEventSystemForeground, theirs}}));
}

TEST(SimMessages, FocusAndActivationOfTheProgramsOwnWindows) {
  auto s = SimSession::create();
  CreateWindowSpec spec;
  spec.class_name = "STATIC";
  spec.style = kWsVisible | kWsPopup;
  spec.width = 100;
  spec.height = 100;
  const Hwnd top = s->create_window(spec);
  spec.style = kWsVisible | kWsChild;
  spec.parent = top;
  const Hwnd child = s->create_window(spec);
  EXPECT_TRUE(s->set_foreground_window(top));
  EXPECT_EQ(s->set_focus(child), top);
  const auto info = s->gui_thread_info(s->current_thread_id());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->active, top);
  EXPECT_EQ(info->focus, child);
  EXPECT_EQ(s->active_window(), top);
  const auto pid = s->create_program("C:\\Apps\\x.exe");
  const Hwnd theirs = program_window(*s, pid);
  EXPECT_EQ(s->set_focus(theirs), 0u);  // another thread's window
  s->user_activate(theirs);
  EXPECT_EQ(s->active_window(), 0u);
  EXPECT_EQ(s->focus_window(), 0u);
}

TEST(SimMessages, TimersPostTheirMessage) {
  ManualClock clock;
  auto s = manual_session(clock);
  CreateWindowSpec spec;
  spec.class_name = "STATIC";
  spec.parent = kHwndMessage;
  const Hwnd h = s->create_window(spec);
  EXPECT_EQ(s->set_timer(h, 0xBC02, 50, nullptr), 0xBC02u);
  Msg m;
  EXPECT_FALSE(s->peek_message(m, 0, 0, 0, kPmRemove));
  clock.advance(50ms);
  ASSERT_TRUE(s->peek_message(m, 0, 0, 0, kPmRemove));
  EXPECT_EQ(m.message, kWmTimer);
  EXPECT_EQ(m.wparam, 0xBC02u);
  EXPECT_FALSE(s->peek_message(m, 0, 0, 0, kPmRemove));
  EXPECT_TRUE(s->kill_timer(h, 0xBC02));
  clock.advance(100ms);
  EXPECT_FALSE(s->peek_message(m, 0, 0, 0, kPmRemove));
}

TEST(SimMessages, LoopCallsFailWhenAsked) {
  auto s = SimSession::create();
  s->post_message(0, kWmUser, 0, 0);
  s->fail_next(SimOp::GetMessage, kErrorInvalidHandle);
  Msg m;
  EXPECT_EQ(s->get_message(m, 0, 0, 0), -1);
  EXPECT_EQ(last_error(), kErrorInvalidHandle);
  EXPECT_EQ(s->get_message(m, 0, 0, 0), 1);  // the message waited
  EXPECT_EQ(m.message, kWmUser);
  s->fail_next(SimOp::RegisterWindowMessage, kErrorNotEnoughMemory);
  EXPECT_EQ(s->register_window_message("TaskbarCreated"), 0u);
  EXPECT_NE(s->register_window_message("TaskbarCreated"), 0u);
  s->fail_next(SimOp::SetTimer, kErrorNotEnoughMemory);
  EXPECT_EQ(s->set_timer(0, 1, 1000, nullptr), 0u);
  EXPECT_EQ(last_error(), kErrorNotEnoughMemory);
}

}  // namespace
}  // namespace vantrell::platform::sim
