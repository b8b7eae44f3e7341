#include "platform/sim/sim_processes.h"

#include <gtest/gtest.h>

namespace vantrell::platform::sim {
namespace {

TEST(SimProcessesTest, TableAnswersLikeTheSystem) {
  SimProcesses processes(SimProcesses::Options{});
  std::uint32_t tool = processes.add_process({"C:\\Tools\\PixPin.exe", 4000, {}, 0});
  EXPECT_GE(tool, 0x40000000u);
  EXPECT_EQ(processes.image_path(tool).value(), "C:\\Tools\\PixPin.exe");
  auto rows = processes.snapshot().value();
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const ProcessEntry& e) {
    return e.pid == tool && e.exe_name == "PixPin.exe" && e.parent_pid == 4000;
  }));
  auto created = processes.creation_time(tool).value();

  processes.make_inaccessible(tool);
  EXPECT_EQ(processes.image_path(tool).error().code, kErrorAccessDenied);
  EXPECT_EQ(processes.image_path(12345).error().code, kErrorInvalidParameter);

  std::uint32_t parent = processes.add_process({"C:\\Program Files\\Vantrell\\vantrell.exe", 0, {}, 0});
  EXPECT_NE(processes.creation_time(parent).value(), created);
  // A live process makes a wait time out at once; an exit ends the wait.
  EXPECT_EQ(processes.wait(parent, 30000).value(), WaitOutcome::TimedOut);
  processes.exit_during_next_wait(parent);
  EXPECT_EQ(processes.wait(parent, 30000).value(), WaitOutcome::Exited);
  EXPECT_TRUE(processes.has_exited(parent));
  EXPECT_EQ(processes.waits().size(), 2u);
  processes.remove_process(parent);
  EXPECT_EQ(processes.wait(parent, 0).error().code, kErrorInvalidParameter);
}

TEST(SimProcessesTest, StartsAreRecordedAndScripted) {
  SimProcesses processes(SimProcesses::Options{});
  SpawnRequest request;
  request.program = "C:\\Program Files\\Vantrell\\vantrell.exe";
  request.arguments = {"--vantrell-restart-parent=4000:1"};
  auto child = processes.spawn(request);
  ASSERT_TRUE(child.has_value());
  EXPECT_EQ(processes.image_path(child->pid).value(), request.program);

  SpawnRequest tool;
  tool.program = "schtasks";
  tool.arguments = {"/Query", "/TN", "Task"};
  EXPECT_EQ(processes.run(tool).error().code, kErrorFileNotFound);
  processes.set_program_result("SCHTASKS", ProgramOutput{0, "TaskName: Task\r\n"});
  EXPECT_EQ(processes.run(tool)->standard_output, "TaskName: Task\r\n");
  processes.failures().fail_next(ProcessOp::Spawn, kErrorAccessDenied);
  EXPECT_EQ(processes.spawn(request).error().code, kErrorAccessDenied);

  auto launches = processes.launches();
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_FALSE(launches[0].waited);
  EXPECT_EQ(launches[0].request.arguments, request.arguments);
  EXPECT_TRUE(launches[2].waited);
}

}  // namespace
}  // namespace vantrell::platform::sim
