#include "core/clipboard_formats/window_process.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/test_paste_desktop.h"
#include "platform/desktop.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

TEST(TaskbarWindow, ShellClassesCountOnlyInTheShellProcess) {
  struct Case {
    const char* exe;
    const char* class_name;
    bool taskbar;
  };
  const Case cases[] = {
      {"explorer.exe", "Shell_TrayWnd", true},        {"EXPLORER", "Shell_SecondaryTrayWnd", true},
      {"explorer.exe", "MSTaskSwWClass", true},       {"explorer.exe", "TaskSwitcherWnd", true},
      {"explorer.exe", "TaskListThumbnailWnd", true}, {"explorer.exe", "xMSTaskListWClass", true},
      {"explorer.exe", "shell_traywnd", false},       {"notepad.exe", "Shell_TrayWnd", false},
      {"", "MSTaskListWClass", false},                {"explorer.exe", "CabinetWClass", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_taskbar_window(c.exe, c.class_name), c.taskbar) << c.exe << c.class_name;
}

class TargetWindowTest : public ::testing::Test {
 protected:
  platform::Hwnd resolve(platform::Hwnd window, ForegroundHistory history = {}) {
    return resolve_target_window(windows(), processes(), window, [&] { return history; });
  }
  platform::WindowSystem& windows() { return *desk_.desktop().windows; }
  platform::Processes& processes() { return *desk_.desktop().processes; }

  testing::PasteDesktop desk_;
};

TEST_F(TargetWindowTest, NonActivatingChildAndTaskbarWindows) {
  const auto editor = desk_.open_program("C:\\Apps\\notepad.exe");
  platform::sim::ProgramWindowSpec child;
  child.pid = editor.pid;
  child.parent = editor.window;
  child.style = platform::kWsChild;
  const platform::Hwnd control = desk_.session().create_program_window(child);
  EXPECT_EQ(resolve(control), editor.window) << "a child resolves to its top-level window";

  const auto shell = desk_.open_program("C:\\Windows\\explorer.exe", "Shell_TrayWnd", {0, 1040, 1920, 1080});
  platform::sim::ProgramWindowSpec tool;
  tool.pid = shell.pid;
  tool.class_name = "Shell_TrayWnd";
  tool.ex_style = platform::kWsExNoActivate;
  const platform::Hwnd flyout = desk_.session().create_program_window(tool);
  EXPECT_EQ(resolve(flyout), flyout) << "a window that never activates is its own target";

  const auto browser = desk_.open_program("C:\\Apps\\browser.exe");
  ASSERT_TRUE(windows().show_window(browser.window, 0));
  EXPECT_EQ(resolve(shell.window, {browser.window, {browser.window, editor.window}}), editor.window)
      << "a hidden last window is passed over for the next recent one";
  EXPECT_EQ(resolve(shell.window, {browser.window, {}}), editor.window) << "then the top-level windows";
  desk_.session().user_activate(shell.window);
  EXPECT_EQ(foreground_process_name(windows(), processes(), [] { return ForegroundHistory{}; }), "notepad.exe");

  ASSERT_TRUE(windows().show_window(editor.window, 0));
  const platform::Hwnd own = desk_.open_own_window();
  desk_.session().user_activate(shell.window);
  EXPECT_EQ(resolve(shell.window), shell.window) << "own windows are never enumerated";
  EXPECT_EQ(resolve(shell.window, {own, {}}), own) << "but can come from the history";
}

TEST_F(TargetWindowTest, PointOverWindowExcludesEdgesAndCoveredPoints) {
  const auto below = desk_.open_program("C:\\Apps\\a.exe", "SimWindow", {0, 0, 100, 100});
  EXPECT_TRUE(is_point_over_window(windows(), below.window, {0, 0}));
  EXPECT_TRUE(is_point_over_window(windows(), below.window, {99, 99}));
  EXPECT_FALSE(is_point_over_window(windows(), below.window, {100, 50}));
  EXPECT_FALSE(is_point_over_window(windows(), below.window, {50, 100}));
  desk_.open_program("C:\\Apps\\b.exe", "SimWindow", {50, 50, 150, 150});
  EXPECT_FALSE(is_point_over_window(windows(), below.window, {60, 60})) << "covered by another window";
  EXPECT_FALSE(is_point_over_window(windows(), 0, {60, 60}));
}

}  // namespace
}  // namespace vantrell
