#include "platform/sim/sim_session_desktop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/sim/sim_processes.h"

namespace vantrell::platform::sim {
namespace {

TEST(SimSessionDesktop, TheSessionJoinsTheDesktopsProcessesAndShell) {
  const auto root = std::filesystem::temp_directory_path() / ("vantrell-session-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  SimDesktop desk = make_test_desktop(root.string());
  auto session = attach_session(desk);
  Desktop& d = desk.desktop;
  ASSERT_TRUE(d.windows && d.clipboard && d.input && d.hooks && d.hotkeys && d.monitors && d.gdi && d.drag_drop &&
              d.tray && d.messages && d.global_memory);

  const DesktopShellWindow shell = d.shell->shell_window();
  EXPECT_EQ(shell.pid, desk.explorer_pid);
  EXPECT_EQ(d.windows->class_name(shell.hwnd), "Progman");

  const std::uint32_t notepad = session->create_program("C:\\Windows\\notepad.exe");
  EXPECT_EQ(d.processes->image_path(notepad).value_or(""), "C:\\Windows\\notepad.exe");

  CreateWindowSpec spec;
  spec.class_name = "STATIC";
  spec.parent = kHwndMessage;
  const Hwnd own = d.windows->create_window(spec);
  EXPECT_EQ(d.windows->window_thread_process(own).process_id, d.processes->current_process_id());
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vantrell::platform::sim
