#include "core/host/process_restart.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/config/run_as_administrator.h"
#include "core/host/host_test_desktop.h"
#include "core/host/restart_environment.h"

namespace vantrell {
namespace {

constexpr std::string_view kExe = "C:\\Program Files\\Vantrell\\vantrell.exe";

class DesktopShellLaunchTest : public testing::HostDesktopTest {
 protected:
  DesktopShellIo io() { return {*sim_.desktop.shell, *sim_.desktop.processes, *sim_.desktop.fs, environment()}; }
  bool launch(std::string_view exe = kExe, std::string_view arguments = "--x") {
    return launch_through_desktop_shell(io(), exe, arguments);
  }
  void set_explorer_token(platform::ProcessToken token) {
    platform::sim::SimProcessSpec spec;
    spec.image_path = "C:\\Windows\\explorer.exe";
    spec.token = std::move(token);
    const std::uint32_t pid = sim_.processes->add_process(spec);
    sim_.shell->set_shell_window({sim_.shell->shell_window().hwnd, pid});
  }
  std::vector<platform::sim::SimShell::Call> dispatched() {
    auto calls = sim_.shell->calls();
    std::erase_if(calls, [](const auto& call) { return call.api != platform::sim::SimShell::Api::DesktopDispatch; });
    return calls;
  }
  static constexpr std::string_view kUser = "S-1-5-21-1000-1000-1000-1001";
};

TEST_F(DesktopShellLaunchTest, StartsTheProgramThroughTheShell) {
  ASSERT_TRUE(launch());
  const auto calls = dispatched();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request.file, kExe);
  EXPECT_EQ(calls[0].request.parameters, "--x");
  EXPECT_EQ(calls[0].request.directory, "C:\\Program Files\\Vantrell");
  EXPECT_EQ(calls[0].request.verb, "");
  EXPECT_EQ(calls[0].request.show, 1);
}

TEST_F(DesktopShellLaunchTest, ShellTokenMustBeOrdinaryAndOfTheSameUser) {
  struct Case {
    platform::ProcessToken token;
    bool accepted;
    std::string_view refusal;
  };
  const Case cases[] = {
      {{true, platform::kIntegrityMedium, std::string(kUser)}, false, "elevated=true, integrity=2000, same_user=true"},
      {{false, platform::kIntegrityHigh, std::string(kUser)}, false, "elevated=false, integrity=3000, same_user=true"},
      {{false, platform::kIntegrityMedium, "S-1-5-21-9"}, false, "elevated=false, integrity=2000, same_user=false"},
      {{false, platform::kIntegrityLow, std::string(kUser)}, false, "integrity=1000"},
      {{false, 0, std::string(kUser)}, false, "Desktop token has no integrity level"},
      {{false, platform::kIntegrityMediumPlus, std::string(kUser)}, true, ""},
  };
  for (const Case& c : cases) {
    const std::size_t before = logged("Desktop Shell restart unavailable").size();
    set_explorer_token(c.token);
    EXPECT_EQ(launch(), c.accepted) << c.refusal;
    const auto lines = logged("Desktop Shell restart unavailable");
    ASSERT_EQ(lines.size(), before + (c.accepted ? 0 : 1)) << c.refusal;
    if (!c.accepted) {
      EXPECT_THAT(lines.back(), ::testing::HasSubstr("Verify desktop token: "));
      EXPECT_THAT(lines.back(), ::testing::HasSubstr(c.refusal));
    }
  }
}

TEST_F(DesktopShellLaunchTest, FailuresOnTheWayAreLoggedOnce) {
  sim_.shell->set_shell_window({});
  EXPECT_FALSE(launch());
  EXPECT_EQ(logged("No desktop Shell window in this session").size(), 1u);
  EXPECT_TRUE(dispatched().empty());
}

TEST_F(DesktopShellLaunchTest, AutomationWalkFailuresCarryTheirStep) {
  sim_.shell->step_failures().fail_next(platform::DesktopAutomationStep::ActiveView, platform::kENoInterface);
  EXPECT_FALSE(launch());
  EXPECT_EQ(logged("Desktop active view: ").size(), 1u);

  sim_.shell->set_automation_window(std::uint32_t{0x999});
  EXPECT_FALSE(launch());
  const std::string mismatch = "Desktop window mismatch: Shell=" + std::to_string(sim_.shell->shell_window().hwnd) +
                               " automation=2457";
  EXPECT_EQ(logged(mismatch).size(), 1u);
}

TEST_F(DesktopShellLaunchTest, ShellThatChangesDuringTheLookupIsRefused) {
  const auto shell = sim_.shell->shell_window();
  sim_.shell->push_shell_window(shell);
  sim_.shell->push_shell_window({shell.hwnd, shell.pid + 1});
  EXPECT_FALSE(launch());
  EXPECT_EQ(logged("Desktop Shell changed during restart lookup").size(), 1u);
}

TEST_F(DesktopShellLaunchTest, QuietRefusalsWriteNoLogRecord) {
  // Not a file, or a command line that is too long: false without a record.
  EXPECT_FALSE(launch("C:\\Program Files\\Vantrell"));
  const std::string arguments(kMaxShellLaunchUnits - kExe.size(), 'a');
  EXPECT_TRUE(launch(kExe, arguments));
  EXPECT_FALSE(launch(kExe, arguments + "a"));
  // A character outside the basic plane counts as two units.
  EXPECT_FALSE(launch(kExe, arguments.substr(1) + "\xf0\x9f\x98\x80"));
  sim_.shell->set_dispatch_result(platform::kEFail);
  EXPECT_FALSE(launch());
  EXPECT_TRUE(logged("Desktop Shell restart unavailable").empty());
}

TEST_F(DesktopShellLaunchTest, ProgramWithoutFolderStartsInSystem32) {
  ASSERT_TRUE(sim_.desktop.fs->write_file("C:\\demo.exe", ""));
  environment().set("WINDIR", "D:\\Win");
  // "demo.exe" alone has no parent folder; the file check sees the current directory.
  ASSERT_TRUE(sim_.desktop.fs->set_current_directory("C:\\"));
  ASSERT_TRUE(launch("demo.exe"));
  EXPECT_EQ(dispatched().back().request.directory, "D:\\Win\\System32");
}

TEST_F(DesktopShellLaunchTest, DemotedCommandLineCarriesTheFlagOnce) {
  const std::vector<std::string> arguments = {std::string(kExe), "--Vantrell-Demote-Attempted", "a b",
                                              std::string(kRestartEnvironmentPrefix) + "e30",
                                              "--vantrell-restart-parent=1:2"};
  const std::string line = build_demoted_command_line(arguments, environment(), "C:\\");
  EXPECT_EQ(line, "\"a b\" --vantrell-restart-parent=1:2 " + std::string(kRestartEnvironmentPrefix) + "e30 " +
                      std::string(kDemoteAttemptedArgument));
  EXPECT_TRUE(relaunch_demoted(io(), arguments));
  EXPECT_EQ(dispatched().back().request.parameters, line);
}

}  // namespace
}  // namespace vantrell
