#include "core/host/restart_handoff.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/host/host_test_desktop.h"
#include "core/host/restart_environment.h"

namespace vantrell {
namespace {

using ::testing::ElementsAre;

constexpr std::string_view kExe = "C:\\Program Files\\Vantrell\\vantrell.exe";
constexpr std::string_view kOwnParent = "--vantrell-restart-parent=4000:133500000000000000";

class RestartHandoffTest : public testing::HostDesktopTest {
 protected:
  RestartHandoffIo io(const std::vector<std::string>& arguments) {
    return {*sim_.desktop.processes, *sim_.desktop.shell, *sim_.desktop.fs, environment(), arguments};
  }
  std::uint32_t add_predecessor(std::uint64_t created) {
    platform::sim::SimProcessSpec spec;
    spec.image_path = std::string(kExe);
    spec.creation_time = created;
    return sim_.processes->add_process(spec);
  }
  Status wait(std::vector<std::string> options) {
    options.insert(options.begin(), std::string(kExe));
    return wait_for_restart_parent(io(options));
  }
  static std::string parent(std::uint32_t pid, std::uint64_t created) {
    return std::string(kRestartParentPrefix) + std::to_string(pid) + ":" + std::to_string(created);
  }
};

TEST_F(RestartHandoffTest, DirectLaunchForwardsArgumentsOnceAndOnlyOnce) {
  const std::vector<std::string> arguments = {std::string(kExe), "--background",
                                              "--vantrell-restart-parent=1:2", "--VANTRELL-DEMOTE-ATTEMPTED",
                                              std::string(kRestartEnvironmentPrefix) + "e30", "--x"};
  RestartReplacementGate gate;
  ASSERT_TRUE(gate.launch(io(arguments), false));
  ASSERT_TRUE(gate.launch(io(arguments), false));  // a second request starts nothing
  EXPECT_TRUE(gate.replacement_launched());

  const auto launches = sim_.processes->launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].request.program, kExe);
  EXPECT_THAT(launches[0].request.arguments, ElementsAre("--background", "--x", std::string(kOwnParent)));
  EXPECT_EQ(launches[0].request.working_directory, "C:\\Program Files\\Vantrell");
  EXPECT_TRUE(launches[0].request.no_window);
}

TEST_F(RestartHandoffTest, FailedLaunchKeepsTheGateOpen) {
  sim_.processes->failures().fail_next(platform::sim::ProcessOp::Spawn, platform::kErrorAccessDenied);
  RestartReplacementGate gate;
  auto failed = gate.launch(io({std::string(kExe)}), false);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().message.starts_with("Cannot launch replacement: ")) << failed.error().message;
  EXPECT_FALSE(gate.replacement_launched());
  EXPECT_TRUE(gate.launch(io({std::string(kExe)}), false));
}

TEST_F(RestartHandoffTest, ShellLaunchCarriesTheEnvironmentMarker) {
  environment().set("VANTRELL_LISKER_VERB_PIPE", "p");
  RestartReplacementGate gate;
  ASSERT_TRUE(gate.launch(io({std::string(kExe), "a b"}), true));
  const auto calls = sim_.shell->calls();
  ASSERT_EQ(calls.size(), 1u);
  const std::string& parameters = calls[0].request.parameters;
  EXPECT_TRUE(parameters.starts_with("\"a b\" " + std::string(kOwnParent) + " " +
                                     std::string(kRestartEnvironmentPrefix)))
      << parameters;
  EXPECT_TRUE(sim_.processes->launches().empty());
}

TEST_F(RestartHandoffTest, RefusedShellLaunchReportsItsOwnError) {
  sim_.shell->set_shell_window({});
  RestartReplacementGate gate;
  auto failed = gate.launch(io({std::string(kExe)}), true);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message,
            "Cannot launch an ordinary-permission Vantrell through the desktop Explorer; current instance retained.");
  EXPECT_FALSE(gate.replacement_launched());
}

TEST_F(RestartHandoffTest, ParentValuesAreCheckedStrictly) {
  const std::pair<std::string_view, std::string_view> refused[] = {
      {"42:0", "Invalid restart parent argument."},  {"42", "Invalid restart parent argument."},
      {"-42:7", "Invalid restart parent argument."}, {"42:7:1", "Invalid restart parent argument."},
      {"0:7", "Invalid restart parent argument."},   {"+:7", "Invalid restart parent argument."},
      {"4294967296:7", "Invalid restart parent argument."},
  };
  for (const auto& [value, message] : refused) {
    auto result = wait({std::string(kRestartParentPrefix) + std::string(value)});
    ASSERT_FALSE(result) << value;
    EXPECT_EQ(result.error().message, message) << value;
  }
  auto twice = wait({parent(1, 2), parent(1, 2)});
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error().message, "Duplicate restart parent argument.");
  // Exact case only: another spelling is some other argument.
  EXPECT_TRUE(wait({"--Vantrell-Restart-Parent=junk"}));
  // +42:+7 is a valid form; process 42 does not exist, so there is nothing to wait for.
  EXPECT_TRUE(wait({"--vantrell-restart-parent=+42:+7"}));
  EXPECT_TRUE(sim_.processes->waits().empty());
}

TEST_F(RestartHandoffTest, WaitsForTheLivePredecessorOnly) {
  const std::uint32_t gone = add_predecessor(5);
  sim_.processes->remove_process(gone);
  EXPECT_TRUE(wait({parent(gone, 5)}));

  const std::uint32_t reused = add_predecessor(6);
  EXPECT_TRUE(wait({parent(reused, 99)}));
  EXPECT_TRUE(sim_.processes->waits().empty());

  const std::uint32_t live = add_predecessor(7);
  sim_.processes->exit_during_next_wait(live);
  EXPECT_TRUE(wait({parent(live, 7)}));
  EXPECT_THAT(sim_.processes->waits(), ElementsAre(std::pair(live, kRestartParentWaitMs)));

  const std::uint32_t stuck = add_predecessor(8);
  auto timed_out = wait({parent(stuck, 8)});
  ASSERT_FALSE(timed_out);
  EXPECT_EQ(timed_out.error().message, "Previous Vantrell did not exit; replacement was not started.");

  const std::uint32_t guarded = add_predecessor(9);
  sim_.processes->make_inaccessible(guarded);
  auto denied = wait({parent(guarded, 9)});
  ASSERT_FALSE(denied);
  EXPECT_TRUE(denied.error().message.starts_with("Cannot wait for restart parent: ")) << denied.error().message;
}

TEST_F(RestartHandoffTest, BadEnvironmentMarkerStopsTheWaitFirst) {
  environment().set("VANTRELL_LISKER_A", "kept");
  auto result = wait({std::string(kRestartEnvironmentPrefix) + "e30=", parent(1, 1)});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "Invalid restart environment marker.");
  EXPECT_EQ(environment().get("VANTRELL_LISKER_A"), "kept");
}

}  // namespace
}  // namespace vantrell
