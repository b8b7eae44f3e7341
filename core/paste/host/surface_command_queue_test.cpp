#include "core/paste/host/surface_command_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/clipboard_formats/test_paste_desktop.h"

namespace vantrell {
namespace {

using C = SurfaceCommandCode;

std::vector<C> codes(const SurfaceCommandState& state) {
  std::vector<C> out;
  for (const auto& e : state.queue) out.push_back(e.command.code);
  return out;
}

std::vector<C> take_all(SurfaceCommandState& state) {
  std::vector<C> out;
  while (auto taken = take_surface_command(state)) out.push_back(taken->entry.command.code);
  return out;
}

TEST(SurfaceCommandQueue, ShowsAndHidesOvertakenByLaterStateAreDropped) {
  SurfaceCommandState s;
  const SteadyTime now{};
  s.flags.quick_paste_shown = true;
  post_surface_command(s, SurfaceCommand::of(C::ShowQuickPaste), false, now);
  s.flags.quick_paste_shown = false;
  post_surface_command(s, SurfaceCommand::of(C::HideQuickPaste), false, now);
  EXPECT_EQ(take_all(s), (std::vector<C>{C::HideQuickPaste}));
  // Every post wakes all three loops.
  for (const auto& n : s.notifiers) EXPECT_TRUE(n->try_take());
}

TEST(SurfaceCommandQueue, HidingThePopupOwnerEndsItsSessionFirst) {
  struct Case {
    std::string owner;
    SurfaceCommand command;
    bool ends;
  };
  const std::vector<Case> cases = {
      {"clipboard", SurfaceCommand::of(C::HideClipboard), true},
      {"clipboard", SurfaceCommand::of(C::FoldClipboard), true},
      {"clipboard", SurfaceCommand::of(C::EdgeHideClipboard), true},
      {"copy-toast", SurfaceCommand::of(C::HideCopyToast), true},
      {"main", SurfaceCommand::of(C::HideMain), true},
      {"panel", SurfaceCommand::of(C::HidePanel), true},
      {"panel", SurfaceCommand::of(C::HideMain), false},
      {"clipboard", SurfaceCommand::of(C::UnfoldClipboard), false},
  };
  for (const Case& c : cases) {
    SurfaceCommandState s;
    s.popup = PopupSessionState{true, 41, c.owner};
    s.keyboard_session_owner = std::pair<std::string, std::uint64_t>{c.owner, 41};
    post_surface_command(s, c.command, false, SteadyTime{});
    if (c.ends) {
      ASSERT_EQ(s.queue.size(), 2u) << c.owner;
      EXPECT_EQ(s.queue[0].command, SurfaceCommand::popup_session_ended(41));
      EXPECT_FALSE(s.popup.open);
      EXPECT_FALSE(s.keyboard_session_owner.has_value());
    } else {
      EXPECT_EQ(s.queue.size(), 1u);
      EXPECT_TRUE(s.popup.open);
    }
    EXPECT_EQ(s.queue.back().command, c.command);
  }
}

TEST(SurfaceCommandQueue, InstanceIdsAndEscape) {
  SurfaceCommandState s;
  renew_command_instance_id(s, SteadyTime{});
  const std::string first = s.command_instance_id;
  post_surface_command(s, SurfaceCommand::of(C::EscapeKey), false, SteadyTime{});
  renew_command_instance_id(s, SteadyTime{});
  EXPECT_NE(s.command_instance_id, first);
  EXPECT_EQ(s.command_instance_id.size(), 32u);
  // ChromeStateChanged is queued once while the first is still waiting.
  EXPECT_EQ(codes(s), (std::vector<C>{C::ChromeStateChanged, C::EscapeKey}));

  ASSERT_TRUE(take_surface_command(s).has_value());
  auto escape = take_surface_command(s);
  ASSERT_TRUE(escape.has_value());
  EXPECT_TRUE(command_targets_current_surface(s, *escape));
  // Taken before a popup session began: refused after the id was renewed.
  renew_command_instance_id(s, SteadyTime{});
  EXPECT_FALSE(command_targets_current_surface(s, *escape));
}

TEST(SurfaceCommandQueue, KeysAgainstEpochs) {
  SurfaceCommandState s;
  s.flags.clipboard_shown = true;
  post_surface_command(s, SurfaceCommand::digit(3, 0), false, SteadyTime{});
  post_surface_command(s, SurfaceCommand::named(C::PanelKey, "Down"), false, SteadyTime{});
  post_surface_command(s, SurfaceCommand::of(C::KeyboardToClipboard), false, SteadyTime{});
  auto digit = take_surface_command(s);
  auto panel_key = take_surface_command(s);
  auto to_clipboard = take_surface_command(s);
  ASSERT_TRUE(digit && panel_key && to_clipboard);
  EXPECT_TRUE(command_targets_current_surface(s, *digit));

  // Keys reset: the key is refused, the keyboard switch still applies.
  drop_pending_clipboard_keys(s);
  EXPECT_FALSE(command_targets_current_surface(s, *digit));
  EXPECT_TRUE(command_targets_current_surface(s, *to_clipboard));
  // Hidden and shown again: the show count moved.
  hide_clipboard_surface(s, SteadyTime{});
  EXPECT_FALSE(command_targets_current_surface(s, *to_clipboard));
  EXPECT_TRUE(command_targets_current_surface(s, *panel_key));
  drop_pending_panel_keys(s);
  EXPECT_FALSE(command_targets_current_surface(s, *panel_key));
  // A command for an unknown surface never applies; one without epoch does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 misreads the nested temporary's destruction
  TakenSurfaceCommand unknown{{std::nullopt, SurfaceCommand::named(C::KeyboardToSurface, "toast")},
                              SurfaceEpoch{}, s.command_instance_id};
#pragma GCC diagnostic pop
  EXPECT_FALSE(command_targets_current_surface(s, unknown));
  unknown.epoch.reset();
  EXPECT_TRUE(command_targets_current_surface(s, unknown));
}

TEST(SurfaceCommandQueue, PruningKeepsOrder) {
  SurfaceCommandState s;
  const SteadyTime now{};
  post_surface_command(s, SurfaceCommand::of(C::ShowClipboard), true, now);
  post_surface_command(s, SurfaceCommand::character_key(U'a'), false, now);
  post_surface_command(s, SurfaceCommand::named(C::PanelKey, "Up"), false, now);
  post_surface_command(s, SurfaceCommand::of(C::ShowMain), true, now);
  post_surface_command(s, SurfaceCommand::of(C::ShowClipboard), false, now);
  EXPECT_EQ(s.clipboard_command_serial, 2u);

  command_queue_reset_surface(s, "panel");
  EXPECT_EQ(s.panel_post_generation, 1u);
  EXPECT_EQ(s.queue.size(), 5u);
  command_queue_reset_surface(s, "clipboard");  // the stamped show goes, the plain one stays
  EXPECT_EQ(codes(s), (std::vector<C>{C::CharKey, C::PanelKey, C::ShowMain, C::ShowClipboard}));
  bump_surface_show_count(s, "clipboard");
  EXPECT_EQ(codes(s), (std::vector<C>{C::PanelKey, C::ShowMain, C::ShowClipboard}));
  command_queue_reset_surface(s, "main");
  EXPECT_EQ(codes(s), (std::vector<C>{C::PanelKey, C::ShowClipboard}));
}

TEST(SurfaceCommandQueue, HidingTheClipboardResetsItsSessions) {
  SurfaceCommandState s;
  int fifo = 0, menu = 0, idle = 0;
  s.keyboard = {[&] { ++fifo; }, [&] { ++menu; }, [&] { ++idle; }};
  s.flags.clipboard_shown = s.flags.clipboard_keyboard_target = s.flags.clipboard_edge_hidden = true;
  hide_clipboard_surface(s, SteadyTime{});
  EXPECT_FALSE(s.flags.clipboard_shown || s.flags.clipboard_keyboard_target || s.flags.clipboard_edge_hidden);
  EXPECT_EQ(codes(s), (std::vector<C>{C::HideClipboard}));
  EXPECT_EQ(s.clipboard_epoch.show_count, 1u);
  EXPECT_EQ(s.clipboard_post_generation, 1u);
  EXPECT_GE(fifo, 1);
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(idle, 1);
}

TEST(SurfaceCommandQueue, ProgramWindowsAndTheForegroundTarget) {
  testing::PasteDesktop d;
  SurfaceCommandState s;
  const auto other = d.open_program("C:\\apps\\editor.exe");
  const platform::Hwnd own = d.open_own_window();
  EXPECT_FALSE(is_program_window(s, d.io(), other.window));
  EXPECT_TRUE(is_program_window(s, d.io(), own));
  EXPECT_FALSE(is_program_window(s, d.io(), 0));

  // The own window in front: the remembered target is used.
  s.remembered_paste_target = PasteTarget{other.window, other.pid};
  refresh_foreground_target(s, d.io());
  EXPECT_EQ(s.foreground_target, s.remembered_paste_target);
  EXPECT_EQ(s.focus_settle_deadline_ms, d.clock().now_unix_ms() + 500);

  d.session().destroy_window(own);
  EXPECT_FALSE(is_program_window(s, d.io(), own));
  s.windows.panel = own;
  EXPECT_TRUE(is_program_window(s, d.io(), own));
  d.set_headless(true);
  EXPECT_FALSE(is_program_window(s, d.io(), other.window));
}

}  // namespace
}  // namespace vantrell
