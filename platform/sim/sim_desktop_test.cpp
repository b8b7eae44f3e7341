#include "platform/sim/sim_desktop.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/data_protection.h"
#include "platform/fs.h"
#include "platform/named_pipes.h"
#include "platform/registry.h"
#include "platform/sim/sim_dialogs.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_shell.h"
#include "platform/sim/temp_folder.h"
#include "platform/single_instance.h"
#include "platform/system_facts.h"

namespace vantrell::platform::sim {
namespace {

TEST(SimDesktopTest, TestDesktopStaysInsideItsTemporaryFolder) {
  TempFolder temp;
  SimDesktop sim = make_test_desktop(temp.path());
  Desktop& d = sim.desktop;

  auto local = d.system->environment().get("LOCALAPPDATA");
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(*local, "C:\\Users\\tester\\AppData\\Local");
  EXPECT_FALSE(d.system->environment().contains("HOME"));
  EXPECT_EQ(d.system->known_folder_path(KnownFolder::Documents).value(), "C:\\Users\\tester\\Documents");

  EXPECT_EQ(d.fs->write_file(*local + "\\HalvorstenLisker\\probe.txt", "x").error().code, kErrorPathNotFound);
  ASSERT_TRUE(d.fs->create_directory_all(*local + "\\HalvorstenLisker").has_value());
  ASSERT_TRUE(d.fs->write_file(*local + "\\HalvorstenLisker\\probe.txt", "x").has_value());
  EXPECT_TRUE(std::filesystem::exists(temp / "C/Users/tester/AppData/Local/HalvorstenLisker/probe.txt"));
  EXPECT_EQ(d.fs->logical_drives(), 1u << 2);

  auto exe = d.processes->own_executable_path();
  ASSERT_TRUE(exe.has_value());
  EXPECT_TRUE(d.fs->info(*exe)->attributes & kAttrNormal);
  EXPECT_EQ(d.processes->current_process_id(), 4000u);
  EXPECT_NE(d.clipboard, nullptr);
  EXPECT_NE(d.windows, nullptr);
  EXPECT_FALSE(d.processes->token(4000)->elevated);

  // Cross-process services and secrets live under the temporary folder.
  EXPECT_EQ(d.single_instance->folder(), temp / "run");
  auto lock = d.single_instance->create_named_lock("x-sim");
  EXPECT_TRUE(lock.has_value());
  EXPECT_TRUE(d.named_pipes->create_server("\\\\.\\pipe\\test").has_value());
  EXPECT_TRUE(d.data_protection->protect(std::vector<std::uint8_t>{1}).has_value());
  EXPECT_TRUE(std::filesystem::exists(temp / "keys/data-protection.key"));
}

TEST(SimDesktopTest, ExplorerIsAnOrdinaryProcessOfTheSameUser) {
  TempFolder temp;
  SimDesktop sim = make_test_desktop(temp.path());
  auto window = sim.desktop.shell->shell_window();
  ASSERT_NE(window.hwnd, 0u);
  EXPECT_EQ(window.pid, sim.explorer_pid);
  auto shell_token = sim.desktop.processes->token(window.pid).value();
  auto own_token = sim.desktop.processes->token(sim.desktop.processes->current_process_id()).value();
  EXPECT_FALSE(shell_token.elevated);
  EXPECT_EQ(shell_token.integrity_rid & 0xFFFFF000u, kIntegrityMedium);
  EXPECT_EQ(shell_token.user_sid, own_token.user_sid);
  EXPECT_EQ(sim.desktop.processes->image_path(window.pid).value(), "C:\\Windows\\explorer.exe");
  EXPECT_EQ(sim.desktop.shell->find_desktop_automation_window().value(), window.hwnd & 0xFFFFFFFFu);
}

}  // namespace
}  // namespace vantrell::platform::sim
