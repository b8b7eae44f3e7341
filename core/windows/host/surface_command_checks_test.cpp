#include "core/windows/host/surface_command_checks.h"

#include <gtest/gtest.h>

#include <future>

#include "core/input/input_state.h"

#include "core/windows/host/windows_host_fixture.h"

namespace vantrell {
namespace {

using testing::WindowsHost;
using C = SurfaceCommandCode;

class SurfaceCommandChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    window_routing_resync_flag().store(false);
    fixture_.with([](WindowRegistry& r) {
      r.surfaces.flags.clipboard_shown = true;
      r.state.clipboard_window_active = true;
    });
  }
  void TearDown() override { window_routing_resync_flag().store(false); }
  void post(SurfaceCommand command, bool wake = false) {
    fixture_.with([&](WindowRegistry& r) { post_window_command(r, std::move(command), wake, {}); });
  }
  const Host& host() { return fixture_.host(); }
  WindowsHost fixture_;
};

TEST_F(SurfaceCommandChecks, NextCommandSkipsAShowOvertakenByAHide) {
  post(SurfaceCommand::of(C::ShowClipboard), true);
  fixture_.with([](WindowRegistry& r) { r.surfaces.flags.clipboard_shown = false; });
  post(SurfaceCommand::of(C::OpenLog));
  auto taken = next_surface_command(host());
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->entry.command.code, C::OpenLog);
  EXPECT_FALSE(next_surface_command(host()));
}

TEST_F(SurfaceCommandChecks, EscapeTakenBeforeANewShowIsRefused) {
  post(SurfaceCommand::of(C::EscapeKey));
  auto escape = next_surface_command(host());
  ASSERT_TRUE(escape);
  EXPECT_TRUE(window_action_allowed(host(), *escape));
  fixture_.with([](WindowRegistry& r) { renew_input_session(r, {}); });
  EXPECT_FALSE(window_action_allowed(host(), *escape));
}

TEST_F(SurfaceCommandChecks, KeyCommandsGoStaleWhenFocusMovesOrKeysAreDropped) {
  post(SurfaceCommand::digit(1, 0));
  post(SurfaceCommand::digit(2, 0));
  auto first = next_surface_command(host());
  auto second = next_surface_command(host());
  ASSERT_TRUE(first && second);
  fixture_.with([](WindowRegistry& r) { drop_key_commands(r); });
  EXPECT_FALSE(window_action_allowed(host(), *first));
  post(SurfaceCommand::digit(3, 0));
  auto third = next_surface_command(host());
  ASSERT_TRUE(third);
  EXPECT_TRUE(window_action_allowed(host(), *third));
  fixture_.with([](WindowRegistry& r) { invalidate_focus_commands(r, kClipboardLabel); });
  EXPECT_FALSE(window_action_allowed(host(), *third));
}

TEST_F(SurfaceCommandChecks, AShowCapturedBeforeItsShowsWereDroppedIsRefused) {
  post(SurfaceCommand::of(C::ShowClipboard), true);
  auto show = next_surface_command(host());
  ASSERT_TRUE(show && show->entry.stamp);
  EXPECT_TRUE(window_flag_matches_id(host(), *show));
  fixture_.with([](WindowRegistry& r) { invalidate_show_commands(r, kClipboardLabel); });
  EXPECT_FALSE(window_flag_matches_id(host(), *show));
  EXPECT_FALSE(window_action_allowed(host(), *show));
}

TEST_F(SurfaceCommandChecks, AllowedHistoryCommandsCountTheExecution) {
  post(SurfaceCommand::of(C::ShowClipboard));
  auto show = next_surface_command(host());
  const auto before = fixture_.with([](WindowRegistry& r) { return r.surfaces.clipboard_command_serial; });
  ASSERT_TRUE(window_action_allowed(host(), *show));
  EXPECT_EQ(fixture_.with([](WindowRegistry& r) { return r.surfaces.clipboard_command_serial; }), before + 1);
  EXPECT_TRUE(window_action_applies(host(), *show));
  EXPECT_EQ(fixture_.with([](WindowRegistry& r) { return r.surfaces.clipboard_command_serial; }), before + 1);
}

TEST_F(SurfaceCommandChecks, PreCheckTable) {
  struct Case {
    const char* name;
    std::function<void(WindowRegistry&)> setup;
    SurfaceCommand command;
    bool allowed;
  };
  const auto none = [](WindowRegistry&) {};
  const auto panel_no_activate = [](WindowRegistry& r) {
    r.surfaces.flags.panel_shown = true;
    r.state.panel_window_active = true;
    r.windows.panel_focus_pending = true;
    r.windows.panel_has_keyboard = true;
  };
  const auto no_focus = [](std::uint8_t mode) {
    return [mode](WindowRegistry& r) {
      r.windows.no_focus_shown = true;
      r.windows.key_routing_mode = mode;
    };
  };
  const std::vector<Case> cases = {
      {"digit", none, SurfaceCommand::digit(1, 0), true},
      {"digit over a modal", [](WindowRegistry& r) { r.surfaces.view_dialog_open = true; },
       SurfaceCommand::digit(1, 0), false},
      {"digit while editing", [](WindowRegistry& r) { r.surfaces.is_clipboard_editing = true; },
       SurfaceCommand::digit(1, 0), false},
      {"digit with a popup", [](WindowRegistry& r) { r.surfaces.popup = PopupSessionState{true, 1, "clipboard"}; },
       SurfaceCommand::digit(1, 0), false},
      {"digit, window inactive", [](WindowRegistry& r) { r.state.clipboard_window_active = false; },
       SurfaceCommand::digit(1, 0), false},
      {"copy refused by the routing",
       [](WindowRegistry& r) { r.windows.selection_verbs_allowed = [](const HostState&) { return false; }; },
       SurfaceCommand::named_key(0, "Copy"), false},
      {"other named key with the routing refusing selection verbs",
       [](WindowRegistry& r) { r.windows.selection_verbs_allowed = [](const HostState&) { return false; }; },
       SurfaceCommand::named_key(0, "Delete"), true},
      {"no focus, routing mode 2", no_focus(2), SurfaceCommand::of(C::EscapeKey), false},
      {"no focus, routing mode 2, focus", no_focus(2), SurfaceCommand::named(C::KeyboardToClipboard, "clipboard"),
       false},
      {"no focus, routing mode 1, escape", no_focus(1), SurfaceCommand::of(C::EscapeKey), true},
      {"no focus, routing mode 1, digit", no_focus(1), SurfaceCommand::digit(1, 0), true},
      {"no focus, routing mode 1, digit while searching",
       [&](WindowRegistry& r) {
         no_focus(1)(r);
         r.windows.query_active = true;
       },
       SurfaceCommand::digit(1, 0), false},
      {"no focus, routing mode 1, digit on another page",
       [&](WindowRegistry& r) {
         no_focus(1)(r);
         r.windows.clipboard_route = "/favorites";
       },
       SurfaceCommand::digit(1, 0), false},
      {"no focus, routing mode 1, tab", no_focus(1), SurfaceCommand::tab(0), false},
      {"no focus, routing mode 0, tab", no_focus(0), SurfaceCommand::tab(0), true},
      {"no focus, hide command", no_focus(2), SurfaceCommand::of(C::HideClipboard), true},
      {"panel key, panel shown without activation", panel_no_activate, SurfaceCommand::named(C::PanelKey, "Down"),
       true},
      {"panel key, overlay open",
       [&](WindowRegistry& r) {
         panel_no_activate(r);
         r.windows.panel_overlay_open = true;
       },
       SurfaceCommand::named(C::PanelKey, "Down"), false},
      {"panel key, panel activated",
       [&](WindowRegistry& r) {
         panel_no_activate(r);
         r.windows.panel_focus_pending = false;
       },
       SurfaceCommand::named(C::PanelKey, "Down"), false},
      {"focus main, hidden", none, SurfaceCommand::named(C::KeyboardToSurface, "main"), false},
      {"focus main, shown", [](WindowRegistry& r) { r.surfaces.flags.main_shown = true; },
       SurfaceCommand::named(C::KeyboardToSurface, "main"), true},
      {"focus unknown label", none, SurfaceCommand::named(C::KeyboardToSurface, "tarnix"), false},
  };
  for (const Case& c : cases) {
    WindowsHost fixture;
    fixture.with([&](WindowRegistry& r) {
      r.surfaces.flags.clipboard_shown = true;
      r.state.clipboard_window_active = true;
      c.setup(r);
    });
    TakenSurfaceCommand taken{{std::nullopt, c.command}, std::nullopt, ""};
    EXPECT_EQ(window_action_precheck(fixture.host(), taken), c.allowed) << c.name;
  }
}

TEST_F(SurfaceCommandChecks, ABusyHostLockRefusesAtOnceAndLeavesAResync) {
  post(SurfaceCommand::digit(1, 0));
  auto digit = next_surface_command(host());
  ASSERT_TRUE(digit);
  const auto failed_before = window_lock_contention().failed_attempts.load();
  std::promise<void> held;
  std::promise<void> release;
  std::thread holder([&] {
    auto state = lock_host_state(*host().shared);
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  EXPECT_FALSE(window_action_precheck(host(), *digit));
  EXPECT_TRUE(window_routing_resync_flag().load());
  EXPECT_EQ(window_lock_contention().failed_attempts.load(), failed_before + 1);
  release.set_value();
  holder.join();
  // Other commands are not affected; the next key command is refused once
  // (with no input routing to bring up to date), then allowed again.
  TakenSurfaceCommand log{{std::nullopt, SurfaceCommand::of(C::OpenLog)}, std::nullopt, ""};
  EXPECT_TRUE(window_action_applies(host(), log));
  EXPECT_FALSE(window_action_applies(host(), *digit));
  EXPECT_FALSE(window_routing_resync_flag().load());
  EXPECT_TRUE(window_action_applies(host(), *digit));
}

TEST_F(SurfaceCommandChecks, TheResyncRequestIsHandedToTheInputRouting) {
  auto input = std::make_shared<InputState>();
  {
    auto locked = lock_host_state(*host().shared);
    locked->parts.put(input);
  }
  post(SurfaceCommand::digit(1, 0));
  auto digit = next_surface_command(host());
  ASSERT_TRUE(digit);
  window_routing_resync_flag().store(true);
  EXPECT_FALSE(window_action_applies(host(), *digit));
  EXPECT_TRUE(input->shared->resync_requested.load());
  EXPECT_TRUE(input->shared->resync_waker.try_take());
  // Refused until the routing has caught up.
  EXPECT_FALSE(window_action_allowed(host(), *digit));
  input->shared->resync_requested.store(false);
  EXPECT_TRUE(window_action_allowed(host(), *digit));
}

}  // namespace
}  // namespace vantrell
