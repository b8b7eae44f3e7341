#include "core/windows/window_actions.h"

#include <gtest/gtest.h>

#include "core/windows/foreign_windows_fixture.h"
#include "platform/messages.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

namespace p = platform;

class WindowActionsTest : public ::testing::Test, public testing::ForeignWindowsFixture {
 protected:
  std::uint32_t ex_style(p::Hwnd h) { return static_cast<std::uint32_t>(session().get_window_long(h, p::kGwlExStyle)); }
  std::uint32_t pid_of(p::Hwnd h) { return session().window_thread_process(h).process_id; }
  int closes(p::Hwnd h) {
    int n = 0;
    for (const auto& m : session().received_messages(h)) n += m.message == p::kWmClose ? 1 : 0;
    return n;
  }
};

TEST_F(WindowActionsTest, ActivateRestoresAndTakesTheForeground) {
  const p::Hwnd a = window("C:\\Apps\\a.exe", "A");
  const p::Hwnd b = window("C:\\Apps\\b.exe", "B");
  session().user_activate(a);
  EXPECT_TRUE(activate_window(context, a));  // already in front
  session().user_minimize(b);
  EXPECT_TRUE(activate_window(context, b));
  EXPECT_FALSE(session().is_iconic(b));
  EXPECT_EQ(session().foreground_window(), b);
  session().set_foreground_policy(p::sim::ForegroundPolicy::Refuse);
  EXPECT_EQ(activate_window(context, a), std::unexpected(std::string(kWindowNotFocused)));
  headless = true;
  EXPECT_TRUE(activate_window(context, a));
}

TEST_F(WindowActionsTest, ActivateOrOpenOpensTheProgramOfTheFrontWindow) {
  const p::Hwnd a = window("C:\\Apps\\a.exe", "A");
  std::vector<std::string> opened;
  const ShellOpen shell_open = [&](std::string_view path) -> ActionResult {
    opened.emplace_back(path);
    return {};
  };
  session().user_activate(a);
  EXPECT_TRUE(activate_or_open_window(context, a, "  ", shell_open));
  EXPECT_TRUE(activate_or_open_window(context, a, " C:\\Other\\x.exe ", shell_open));
  EXPECT_EQ(opened, (std::vector<std::string>{"C:\\Apps\\a.exe", "C:\\Other\\x.exe"}));
  session().user_minimize(a);
  session().user_activate(a);
  session().show_window(a, p::kSwShowMinNoActive);
  opened.clear();
  EXPECT_TRUE(activate_or_open_window(context, a, "", shell_open));
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(session().is_iconic(a));
}

TEST_F(WindowActionsTest, StylesTopmostAndOpacity) {
  const p::Hwnd a = window("C:\\Apps\\a.exe", "A");
  set_window_click_through(context, a, true);
  EXPECT_EQ(ex_style(a) & (p::kWsExLayered | p::kWsExTransparent), p::kWsExLayered | p::kWsExTransparent);
  set_window_click_through(context, a, false);
  EXPECT_EQ(ex_style(a) & (p::kWsExLayered | p::kWsExTransparent), p::kWsExLayered);
  set_window_transparent_style(context, a, true);
  EXPECT_NE(ex_style(a) & p::kWsExTransparent, 0u);
  set_window_transparent_style(context, a, false);
  EXPECT_EQ(ex_style(a) & p::kWsExTransparent, 0u);

  set_window_topmost(context, a, true);
  EXPECT_NE(ex_style(a) & p::kWsExTopmost, 0u);
  set_window_topmost(context, a, false);
  EXPECT_EQ(ex_style(a) & p::kWsExTopmost, 0u);

  const p::Hwnd b = window("C:\\Apps\\b.exe", "B");
  EXPECT_TRUE(set_window_opacity(context, b, 128));
  EXPECT_EQ(session().layered_attributes(b)->alpha, 128);
  session().fail_next(p::sim::SimOp::SetLayeredAttributes, 5);
  const auto failed = set_window_opacity(context, b, 10);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().ends_with("(0x80070005)")) << failed.error();

  set_window_minimized(context, b, true);
  EXPECT_TRUE(session().is_iconic(b));
  set_window_maximized(context, b, true);
  EXPECT_TRUE(session().is_zoomed(b));
  hide_click_through_window(context, b);
  EXPECT_FALSE(session().is_window_visible(b));
}

TEST_F(WindowActionsTest, CentreUsesTheWorkArea) {
  const p::Hwnd a = window("C:\\Apps\\a.exe", "A");
  session().set_window_pos(a, 0, 10, 10, 400, 300, p::kSwpNoZOrder);
  EXPECT_TRUE(center_window_on_monitor(context, a));
  EXPECT_EQ(*session().window_rect(a), (p::Rect{760, 370, 1160, 670}));
  session().set_window_pos(a, 0, 0, 0, 2000, 1100, p::kSwpNoZOrder);
  EXPECT_TRUE(center_window_on_monitor(context, a));
  const p::Rect big = *session().window_rect(a);
  EXPECT_LT(big.left, 0);
  EXPECT_LT(big.top, 0);
}

TEST_F(WindowActionsTest, CloseAndKill) {
  const p::Hwnd a = window("C:\\Apps\\a.exe", "A");
  close_window(context, a);
  EXPECT_EQ(closes(a), 1);
  EXPECT_TRUE(kill_window_process(context, a));
  EXPECT_EQ(sim.processes->terminations(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{pid_of(a), 1}}));
  const p::Hwnd locked = window("C:\\Apps\\locked.exe", "L");
  sim.processes->make_inaccessible(pid_of(locked));
  const auto refused = kill_window_process(context, locked);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().ends_with("(0x80070005)")) << refused.error();
  session().destroy_window(locked);
  EXPECT_EQ(kill_window_process(context, locked), std::unexpected(std::string("process not found")));
}

TEST_F(WindowActionsTest, CloseWindowsOfClassMatchesCaseAndStopsOnTheCheck) {
  const p::Hwnd a = window("C:\\Apps\\a.exe", "A", "NoteWindow");
  const p::Hwnd b = window("C:\\Apps\\b.exe", "B", "NoteWindow");
  const p::Hwnd c = window("C:\\Apps\\c.exe", "C", "notewindow");
  EXPECT_TRUE(close_windows_of_class(context, "NoteWindow", nullptr));
  EXPECT_EQ(closes(a) + closes(b), 2);
  EXPECT_EQ(closes(c), 0);

  // A check that fails on its third run: after the enumeration, before the
  // first close.
  int runs = 0;
  const SurfaceCheck third = [&]() -> ActionResult {
    if (++runs >= 3) return std::unexpected(std::string("Menu session has ended."));
    return {};
  };
  EXPECT_EQ(close_windows_of_class(context, "NoteWindow", &third), std::unexpected(std::string("Menu session has ended.")));
  EXPECT_EQ(closes(a) + closes(b), 2);

  // A stale ticket answers before anything is enumerated.
  const SurfaceCheck stale = []() -> ActionResult { return std::unexpected(std::string("Menu session has ended.")); };
  EXPECT_FALSE(close_windows_of_class(context, "NoteWindow", &stale));
  EXPECT_EQ(closes(a) + closes(b), 2);
  EXPECT_TRUE(close_windows_of_class(context, "", nullptr));
}

TEST_F(WindowActionsTest, KillProcessesByName) {
  const p::Hwnd a = window("C:\\Apps\\notepad.exe", "A");
  const p::Hwnd b = window("C:\\Other\\NOTEPAD.EXE", "B");
  const p::Hwnd c = window("C:\\Apps\\notepad.exe.exe", "C");
  EXPECT_TRUE(kill_processes_by_name(context, "notepad", nullptr));
  std::vector<std::uint32_t> ended;
  for (auto [pid, code] : sim.processes->terminations()) ended.push_back(pid);
  EXPECT_EQ(ended, (std::vector<std::uint32_t>{pid_of(a), pid_of(b)}));
  EXPECT_TRUE(kill_processes_by_name(context, "notepad.exe", nullptr));
  EXPECT_EQ(sim.processes->terminations().back().first, pid_of(c));

  // Blanks: no snapshot at all (a failing one would answer an error).
  sim.processes->failures().fail_next(p::sim::ProcessOp::Snapshot, 5);
  EXPECT_TRUE(kill_processes_by_name(context, "  ", nullptr));
  const auto failed = kill_processes_by_name(context, "x", nullptr);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().ends_with("(0x80070005)"));

  const SurfaceCheck stale = []() -> ActionResult { return std::unexpected(std::string("Menu session has ended.")); };
  const std::size_t before = sim.processes->terminations().size();
  window("C:\\Apps\\victim.exe", "V");
  EXPECT_FALSE(kill_processes_by_name(context, "victim", &stale));
  EXPECT_EQ(sim.processes->terminations().size(), before);
  headless = true;
  EXPECT_TRUE(kill_processes_by_name(context, "victim", nullptr));
  EXPECT_EQ(sim.processes->terminations().size(), before);
}

}  // namespace
}  // namespace vantrell
