#include "core/paste/host/quick_paste_commit.h"

#include <gtest/gtest.h>

#include <future>

#include "core/paste/host/input_routing_tick.h"
#include "core/paste/host/modifier_wait.h"
#include "core/paste/host/quick_paste_session.h"
#include "core/paste/host/routing_host_fixture.h"
#include "platform/input.h"

namespace vantrell {
namespace {

using platform::sim::ReceivedInput;
using testing::RoutingHost;
using testing::text_item;

std::size_t key_count(platform::sim::SimSession& session, platform::Hwnd window) {
  std::size_t n = 0;
  for (const ReceivedInput& in : session.received_input(window)) n += in.kind == ReceivedInput::Kind::Key ? 1 : 0;
  return n;
}

struct Opened {
  testing::PasteDesktop::Program editor;
};

// An overlay open over an editor with three items.
Opened open_overlay(RoutingHost& h) {
  h.add({text_item("a", "alpha", 1000), text_item("b", "bravo", 2000), text_item("c", "charlie", 3000)});
  Opened o{h.desktop().open_program("C:\\apps\\editor.exe")};
  h.press(o.editor.window, 1, {200, 200});
  (void)h.paste().drive([&] { return run_input_routing_tick(h.host()); });
  EXPECT_TRUE(h.view().visible);
  (void)h.take_commands();
  (void)h.take_events("quickPasteState");
  return o;
}

// Runs the commit on its own thread; returns once it waits on the clock.
std::future<bool> start_commit(RoutingHost& h, std::uint8_t choice = 0) {
  auto future = std::async(std::launch::async, [&h, choice] { return commit_quick_paste(h.host(), choice); });
  h.clock().wait_for_waiters(1);
  return future;
}

// Moves the clock on 1 ms at a time until the work is done; the milliseconds.
std::int64_t finish(RoutingHost& h, std::future<bool>& future) {
  std::int64_t moved = 0;
  while (future.wait_for(std::chrono::microseconds(50)) != std::future_status::ready) {
    if (h.clock().waiter_count() > 0) {
      h.clock().advance(std::chrono::milliseconds(1));
      ++moved;
    }
  }
  return moved;
}

TEST(QuickPasteCommit, CtrlHeldTooLongStopsWithTheModifierToast) {
  RoutingHost h;
  const Opened o = open_overlay(h);
  h.session().set_key_down(platform::kVkControl, true);
  auto commit = start_commit(h);
  const std::int64_t moved = finish(h, commit);
  EXPECT_TRUE(commit.get());
  EXPECT_GE(moved, 2000);
  EXPECT_LT(moved, 2100);
  EXPECT_EQ(h.take_toast_message(), kModifiersStillHeldMessage);
  EXPECT_EQ(key_count(h.session(), o.editor.window), 0u);
  EXPECT_FALSE(h.view().visible);
}

TEST(QuickPasteCommit, ReleasingCtrlInTimeLetsThePasteGoOn) {
  RoutingHost h;
  const Opened o = open_overlay(h);
  h.session().set_key_down(platform::kVkControl, true);
  auto commit = start_commit(h);
  h.clock().advance(std::chrono::milliseconds(500));
  h.session().set_key_down(platform::kVkControl, false);
  (void)finish(h, commit);
  EXPECT_EQ(h.take_toast_message(), "");
  EXPECT_EQ(key_count(h.session(), o.editor.window), 4u);
}

TEST(QuickPasteCommit, ANewSessionWhileTheGuardWaitsStopsThePasteSilently) {
  RoutingHost h;
  const Opened o = open_overlay(h);
  h.session().set_key_down(platform::kVkControl, true);
  auto commit = start_commit(h);
  // A second commit while the first runs does nothing.
  EXPECT_FALSE(commit_quick_paste(h.host(), 0));
  const RoutedQuickPasteRequest again = h.press(o.editor.window, 1, {200, 200});
  open_quick_paste_session(h.host(), again.open);
  h.session().set_key_down(platform::kVkControl, false);
  (void)finish(h, commit);
  EXPECT_EQ(h.take_toast_message(), "");
  EXPECT_EQ(key_count(h.session(), o.editor.window), 0u);
  EXPECT_TRUE(h.view().visible);
}

TEST(QuickPasteCommit, ErrorTextsKeepSessionExpiryAndPrefixTheRest) {
  EXPECT_EQ(quick_paste_paste_error_text("连续粘贴会话已失效。"), "连续粘贴会话已失效。");
  EXPECT_EQ(quick_paste_paste_error_text(kQuickPasteInputExpiredMessage), kQuickPasteInputExpiredMessage);
  EXPECT_EQ(quick_paste_paste_error_text("x"), "粘贴失败：x");
  EXPECT_EQ(quick_paste_enter_error_text("x"), "粘贴已完成，但追加回车失败：x");
  EXPECT_TRUE(is_silent_session_expiry("便捷粘贴会话已失效，已停止操作。"));
  EXPECT_FALSE(is_silent_session_expiry("粘贴失败：x"));
}

TEST(QuickPasteCommit, PastingTheLastOfThreeRemembersTheFirstForTheNextSession) {
  RoutingHost h;
  const Opened o = open_overlay(h);
  h.act(QuickPasteActionCode::Move, 2);
  (void)h.paste().drive([&] { return run_input_routing_tick(h.host()); });
  h.act(QuickPasteActionCode::Commit, 0);
  (void)h.paste().drive([&] { return run_input_routing_tick(h.host()); });
  EXPECT_EQ(key_count(h.session(), o.editor.window), 4u);
  ASSERT_TRUE(h.view().selection_memory.has_value());
  EXPECT_EQ(h.view().selection_memory->index, 0);
  h.press(o.editor.window, 1, {200, 200});
  (void)h.paste().drive([&] { return run_input_routing_tick(h.host()); });
  EXPECT_EQ(h.view().active_index, 0);
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

TEST(QuickPasteCommit, InSequentialModeThePlainCommitOnlyCloses) {
  RoutingHost h;
  const Opened o = open_overlay(h);
  h.act(QuickPasteActionCode::StartFifo);
  (void)h.paste().drive([&] { return run_input_routing_tick(h.host()); });
  ASSERT_TRUE(h.view().sequential_mode);
  ASSERT_EQ(h.view().source, 1);
  h.act(QuickPasteActionCode::Commit, 0);
  (void)h.paste().drive([&] { return run_input_routing_tick(h.host()); });
  EXPECT_FALSE(h.view().visible);
  EXPECT_EQ(key_count(h.session(), o.editor.window), 0u);
  EXPECT_EQ(h.take_toast_message().find("失效"), std::string::npos);
}

TEST(QuickPasteCommit, AnArmedItemRunsItsNativeAction) {
  RoutingHost h;
  std::vector<NativeQuickPasteActionCall> calls;
  QuickPasteServices services;
  services.run_native_action = [&](const Host&, const NativeQuickPasteActionCall& call) -> Status {
    calls.push_back(call);
    return {};
  };
  h.services(std::move(services));
  const Opened o = open_overlay(h);
  h.with_state([](HostState& s) {
    QuickPasteState& view = *s.parts.find<QuickPasteState>();
    view.armed = ArmedQuickPasteAction{view.candidates[0].id, "simulate", std::nullopt, std::nullopt, std::nullopt};
  });
  h.act(QuickPasteActionCode::Commit, 0);
  (void)h.paste().drive([&] { return run_input_routing_tick(h.host()); });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].record.id, "c");
  EXPECT_EQ(calls[0].armed.kind, "simulate");
  EXPECT_EQ(calls[0].target, (PasteTarget{o.editor.window, o.editor.pid}));
  EXPECT_EQ(key_count(h.session(), o.editor.window), 0u);
  EXPECT_EQ(h.view().selection_memory->index, 1);
}

}  // namespace
}  // namespace vantrell
