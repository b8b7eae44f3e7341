#include "core/windows/host/clipboard_window_show.h"

#include <gtest/gtest.h>

#include "core/windows/host/host_window_focus.h"
#include "core/windows/host/popup_sessions.h"
#include "core/windows/host/windows_host_fixture.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

using testing::WindowsHost;
using C = SurfaceCommandCode;

class ShowClipboardWindow : public ::testing::Test {
 protected:
  const Host& host() { return fixture_.host(); }
  platform::Hwnd paste_target() {
    return fixture_.with([](WindowRegistry& r) { return r.windows.paste_target_window; });
  }
  WindowsHost fixture_;
};

TEST_F(ShowClipboardWindow, RemembersTheWindowInFrontAsThePasteTarget) {
  const auto editor = fixture_.desktop().open_program("C:\\Apps\\editor.exe");
  show_clipboard_window(host(), false, false, 0);
  EXPECT_EQ(paste_target(), editor.window);
  fixture_.with([](WindowRegistry& r) {
    EXPECT_TRUE(r.surfaces.flags.clipboard_shown);
    EXPECT_EQ(r.windows.clipboard_show_generation, 1u);
    ASSERT_FALSE(r.surfaces.queue.empty());
    // The show command carries the window's show generation.
    const auto& show = r.surfaces.queue.back();
    EXPECT_EQ(show.command.code, C::ShowClipboard);
    EXPECT_EQ(show.stamp, r.surfaces.clipboard_post_generation);
  });
}

TEST_F(ShowClipboardWindow, KeepsThePreviousTargetForNoActivateAndOwnWindows) {
  const auto editor = fixture_.desktop().open_program("C:\\Apps\\editor.exe");
  show_clipboard_window(host(), false, false, 0);
  ASSERT_EQ(paste_target(), editor.window);

  auto& session = fixture_.desktop().session();
  platform::sim::ProgramWindowSpec spec;
  spec.pid = session.create_program("C:\\Apps\\keyboard.exe");
  spec.ex_style = platform::kWsExNoActivate;
  const platform::Hwnd keyboard = session.create_program_window(spec);
  session.user_activate(keyboard);
  show_clipboard_window(host(), false, false, 0);
  EXPECT_EQ(paste_target(), editor.window);

  fixture_.desktop().open_own_window();
  show_clipboard_window(host(), false, false, 0);
  EXPECT_EQ(paste_target(), editor.window);
}

TEST_F(ShowClipboardWindow, OnlyIfShownLeavesAHiddenWindowHidden) {
  fixture_.with([](WindowRegistry& r) { r.surfaces.flags.clipboard_folded = true; });
  show_clipboard_window(host(), true, false, 0);
  fixture_.with([&](WindowRegistry& r) {
    EXPECT_FALSE(r.surfaces.flags.clipboard_shown);
    EXPECT_FALSE(r.surfaces.flags.clipboard_folded);
    EXPECT_EQ(r.windows.settle_deadline_ms, fixture_.clock().now_unix_ms() + 800);
  });
  EXPECT_TRUE(fixture_.queued().empty());
}

TEST_F(ShowClipboardWindow, NoFocusModeWithCapsLockHeldNotesIt) {
  fixture_.with([](WindowRegistry& r) { r.state.config.clip.enable_no_focus_mode = true; });
  fixture_.desktop().session().set_key_down(0x14, true);
  show_clipboard_window(host(), false, false, 0);
  fixture_.with([](WindowRegistry& r) {
    EXPECT_TRUE(r.windows.no_focus_shown);
    EXPECT_TRUE(r.windows.fake_focus);
    EXPECT_TRUE(r.windows.caps_at_show);
    EXPECT_EQ(r.windows.key_routing_mode, 0);
  });
}

TEST_F(ShowClipboardWindow, TheShownVerdictIsApplied) {
  fixture_.with([](WindowRegistry& r) {
    r.windows.hide_policy = [](const HidePolicyInput& input, std::uint8_t trigger, std::int64_t) {
      EXPECT_EQ(trigger, kTriggerShown);
      EXPECT_TRUE(input.visible);
      return window_verdict(2, 0, true);
    };
  });
  show_clipboard_window(host(), false, false, 0);
  fixture_.with([](WindowRegistry& r) {
    EXPECT_TRUE(r.surfaces.flags.clipboard_folded);
    EXPECT_TRUE(r.windows.fold_expand_blocked);
  });
  EXPECT_EQ(fixture_.queued().back(), 2);
}

TEST(ApplyWindowStateEvent, VerdictsQueueTheirCommandsOnce) {
  struct Case {
    const char* name;
    std::function<void(WindowRegistry&)> setup;
    HidePolicyVerdict verdict;
    std::vector<int> queued;
  };
  const auto shown = [](WindowRegistry& r) { r.surfaces.flags.clipboard_shown = true; };
  const std::vector<Case> cases = {
      {"hide while hidden", [](WindowRegistry&) {}, window_verdict(1, 0, false), {}},
      {"hide while shown", shown, window_verdict(1, 0, false), {0}},
      {"fold while folded",
       [&](WindowRegistry& r) {
         shown(r);
         r.surfaces.flags.clipboard_folded = true;
       },
       window_verdict(2, 0, false),
       {}},
      {"fold", shown, window_verdict(2, 0, false), {2}},
      {"unfold while unfolded", shown, window_verdict(3, 0, false), {}},
      {"tuck", shown, window_verdict(4, 0, false), {4}},
      {"tuck while tucked",
       [&](WindowRegistry& r) {
         shown(r);
         r.surfaces.flags.clipboard_edge_hidden = true;
       },
       window_verdict(4, 0, false),
       {}},
      {"nothing", shown, window_verdict(0, 1, false), {}},
  };
  for (const Case& c : cases) {
    WindowsHost fixture;
    fixture.with(c.setup);
    apply_window_event(fixture.host(), c.verdict, kTriggerOutside);
    apply_window_event(fixture.host(), c.verdict, kTriggerOutside);
    EXPECT_EQ(fixture.queued(), c.queued) << c.name;
  }
}

TEST(ApplyWindowStateEvent, UnfoldSetsTheSettleDeadlineAndHideClearsTheNoFocusFacts) {
  WindowsHost fixture;
  fixture.with([](WindowRegistry& r) {
    r.surfaces.flags.clipboard_shown = true;
    r.surfaces.flags.clipboard_folded = true;
    r.windows.fake_focus = true;
    r.windows.no_focus_shown = true;
  });
  apply_window_event(fixture.host(), window_verdict(3, 0, false), kTriggerOutside);
  fixture.with([&](WindowRegistry& r) {
    EXPECT_EQ(r.windows.settle_deadline_ms, fixture.clock().now_unix_ms() + 800);
  });
  apply_window_event(fixture.host(), window_verdict(1, 0, false), kTriggerUser);
  fixture.with([](WindowRegistry& r) {
    EXPECT_FALSE(r.surfaces.flags.clipboard_shown);
    EXPECT_FALSE(r.windows.fake_focus);
    EXPECT_FALSE(r.windows.no_focus_shown);
    EXPECT_EQ(r.windows.key_routing_mode, 2);
    EXPECT_TRUE(r.windows.no_focus_changed);
    EXPECT_EQ(r.surfaces.clipboard_post_generation, 1u);
  });
}

TEST(ToggleClipboardWindow, FoldsOrHidesAnActiveWindowByDismissBehaviour) {
  struct Case {
    const char* behavior;
    bool fold_instead;
    int command;
  };
  for (const Case& c : {Case{"fold", false, 2}, Case{"hide", false, 0}, Case{"hide", true, 2}}) {
    WindowsHost fixture;
    fixture.with([&](WindowRegistry& r) {
      r.surfaces.flags.clipboard_shown = true;
      r.windows.assumed_active = true;
      r.state.config.clip.dismiss_behavior = c.behavior;
    });
    EXPECT_FALSE(toggle_clipboard_window(fixture.host(), c.fold_instead, false, false, 0)) << c.behavior;
    EXPECT_EQ(fixture.queued().back(), c.command) << c.behavior;
  }
  WindowsHost hidden;
  EXPECT_TRUE(toggle_clipboard_window(hidden.host(), false, false, false, 0));
  EXPECT_TRUE(hidden.with([](WindowRegistry& r) { return r.surfaces.flags.clipboard_shown; }));
}

TEST(EdgeTransition, AStaleTokenIsRefused) {
  WindowsHost fixture;
  fixture.show_clipboard_flags();
  const EdgeTransition first = begin_edge_transition(fixture.host(), false);
  ASSERT_TRUE(first.started);
  const EdgeTransition second = begin_edge_transition(fixture.host(), false);
  ASSERT_TRUE(second.started);
  EXPECT_FALSE(commit_edge_transition(fixture.host(), first.token, false));
  EXPECT_TRUE(commit_edge_transition(fixture.host(), second.token, false));
}

TEST(EdgeTransition, AMoveCancelsAnUntuckAndClearsTheTuck) {
  WindowsHost fixture;
  fixture.show_clipboard_flags();
  fixture.with([](WindowRegistry& r) { r.surfaces.flags.clipboard_edge_hidden = true; });
  const EdgeTransition t = begin_edge_transition(fixture.host(), true);
  ASSERT_TRUE(t.started);
  fixture.with([](WindowRegistry& r) { r.windows.window_moving = true; });
  EXPECT_FALSE(commit_edge_transition(fixture.host(), t.token, true));
  EXPECT_FALSE(fixture.with([](WindowRegistry& r) { return r.surfaces.flags.clipboard_edge_hidden; }));
  // A popup of the window refuses the start.
  fixture.with([](WindowRegistry& r) { r.windows.window_moving = false; });
  ASSERT_TRUE(begin_popup_session(fixture.host(), 1, "clipboard"));
  EXPECT_FALSE(begin_edge_transition(fixture.host(), false).started);
}

TEST(FocusHostWindow, FocusMovesBumpTheGenerationsAndPostOnce) {
  WindowsHost fixture;
  const Host& host = fixture.host();
  focus_host_window(host, "main");  // hidden: nothing
  EXPECT_TRUE(fixture.queued().empty());
  EXPECT_FALSE(fixture.with([](WindowRegistry& r) { return r.windows.focused_window.has_value(); }));

  fixture.with([](WindowRegistry& r) {
    r.surfaces.flags.panel_shown = true;
    r.surfaces.flags.clipboard_shown = true;
    post_surface_command(r.surfaces, SurfaceCommand::digit(1, 0), false, {});
  });
  focus_host_window(host, "panel");
  focus_host_window(host, "panel");
  EXPECT_EQ(fixture.queued(), std::vector<int>{36});
  fixture.with([](WindowRegistry& r) {
    EXPECT_EQ(r.surfaces.clipboard_epoch.show_count, 1u);
    EXPECT_EQ(r.surfaces.panel_epoch.show_count, 1u);
    EXPECT_EQ(r.surfaces.main_epoch.show_count, 1u);
    EXPECT_TRUE(r.windows.panel_has_keyboard);
  });
  focus_host_window(host, "clipboard");
  EXPECT_EQ(fixture.queued(), (std::vector<int>{35}));
  fixture.with([](WindowRegistry& r) {
    EXPECT_EQ(r.windows.focused_window, "clipboard");
    EXPECT_FALSE(r.windows.panel_has_keyboard);
    EXPECT_TRUE(r.windows.assumed_active);
  });
}

}  // namespace
}  // namespace vantrell
