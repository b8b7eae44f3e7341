#include "platform/sim/sim_shell_windows.h"

#include <gtest/gtest.h>

#include "platform/sim/control_commands.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_session_desktop.h"
#include "platform/sim/sim_shell.h"
#include "platform/fs.h"
#include "platform/sim/temp_folder.h"
#include "platform/window_system.h"

namespace vantrell::platform::sim {
namespace {

TEST(SimShellWindows, FoldersAreShownAsExplorerReportsThem) {
  EXPECT_EQ(SimShellWindows::folder("C:\\My Files\\a").url, "file:///C:/My%20Files/a");
  EXPECT_EQ(SimShellWindows::folder("\\\\server\\share\\x").url, "file://server/share/x");
  const auto pc = SimShellWindows::folder("shell:::{20d04fe0-3aea-1069-a2d8-08002b30309d}");
  EXPECT_EQ(pc.url, "");
  EXPECT_EQ(pc.name, "This PC");
}

TEST(SimShellWindows, TheControlSocketOpensNavigatesAndClosesExplorerWindows) {
  TempFolder root;
  SimDesktop sim = make_test_desktop(root.path());
  ControlCommands commands(control_targets(sim, sim.session));
  const ControlJson opened = commands.handle(
      *parse_control_json(R"({"op":"explorer_open","paths":["C:\\A","D:\\B"]})"));
  ASSERT_EQ(opened.find("ok")->as_bool(), true);
  const Hwnd frame = *opened.find("hwnd")->as_u64();
  const Hwnd second_tab = *opened.find("tabs")->items().at(1).as_u64();
  EXPECT_EQ(sim.desktop.windows->class_name(frame), "CabinetWClass");
  EXPECT_EQ(*sim.desktop.shell_windows->count(), 2u);

  const std::string navigate =
      R"({"op":"explorer_navigate","hwnd":)" + std::to_string(second_tab) + R"(,"path":"C:\\C"})";
  EXPECT_EQ(commands.handle(*parse_control_json(navigate)).find("ok")->as_bool(), true);
  EXPECT_EQ(sim.explorer->location_of(second_tab)->folder_path, "C:\\C");

  const std::string close = R"({"op":"explorer_close","hwnd":)" + std::to_string(frame) + "}";
  EXPECT_EQ(commands.handle(*parse_control_json(close)).find("ok")->as_bool(), true);
  EXPECT_EQ(*sim.desktop.shell_windows->count(), 0u);
  EXPECT_FALSE(sim.desktop.windows->is_window(frame));
}

TEST(SimShellWindows, ShellExecutingAFolderOrExplorerOpensAWindow) {
  TempFolder root;
  SimDesktop sim = make_test_desktop(root.path());
  ASSERT_TRUE(sim.desktop.fs->create_directory_all("C:\\A"));
  ASSERT_TRUE(sim.desktop.fs->write_file("C:\\A\\f.txt", "x"));
  ShellExecuteRequest open_folder;
  open_folder.file = "C:\\A";
  sim.shell->shell_execute(open_folder);
  ShellExecuteRequest select;
  select.file = "explorer.exe";
  select.parameters = "/select,\"C:\\A\\f.txt\"";
  sim.shell->shell_execute(select);
  ShellExecuteRequest file;
  file.file = "C:\\A\\f.txt";
  sim.shell->shell_execute(file);
  ASSERT_EQ(*sim.desktop.shell_windows->count(), 2u);
  EXPECT_EQ(sim.desktop.shell_windows->browser(0)->folder_path, "C:\\A");
  EXPECT_EQ(sim.desktop.shell_windows->browser(1)->folder_path, "C:\\A");
}

}  // namespace
}  // namespace vantrell::platform::sim
