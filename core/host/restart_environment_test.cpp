#include "core/host/restart_environment.h"

#include <gtest/gtest.h>

#include "core/base/base64url.h"

namespace vantrell {
namespace {

using Variables = platform::Environment::Variables;

std::string marker_for(std::string_view json) {
  return std::string(kRestartEnvironmentPrefix) + base64url_encode(json);
}

TEST(RestartEnvironment, ManagedNamesByPrefixOrExactName) {
  for (std::string_view name : {"HALVORSTEN_LISKER_DATA_ROOT", "vantrell_lisker_verb_pipe", "WEBVIEW2_X",
                                "Wendlebrooks_Vantrell_Lisker_PORT", "VYX_VANTRELL_ALLOW_DEBUG_ELEVATION"}) {
    EXPECT_TRUE(is_restart_managed_variable(name)) << name;
  }
  for (std::string_view name : {"", "PATH", "HALVORSTEN_DATA_ROOT", "VANTRELL_DRAV_ISOLATED",
                                "VYX_VANTRELL_ALLOW_DEBUG_ELEVATION_2", "XVANTRELL_LISKER_A"}) {
    EXPECT_FALSE(is_restart_managed_variable(name)) << name;
  }
}

TEST(RestartEnvironment, OverridesAreSortedUpperCasedAndCarryAnAbsoluteDataRoot) {
  const Variables variables = {{"vantrell_lisker_verb_pipe", "pipe"},
                               {"HALVORSTEN_LISKER_DATA_ROOT", "data"},
                               {"PATH", "C:\\Windows"},
                               {"WEBVIEW2_A", "\xe4\xb8\xad"}};
  EXPECT_EQ(restart_overrides_json(variables, "C:\\Work"),
            R"({"HALVORSTEN_LISKER_DATA_ROOT":"C:\\Work\\data","VANTRELL_LISKER_VERB_PIPE":"pipe","WEBVIEW2_A":"中"})");
  // Empty and absolute values travel unchanged.
  EXPECT_EQ(restart_overrides_json({{"HALVORSTEN_LISKER_DATA_ROOT", ""}}, "C:\\Work"),
            R"({"HALVORSTEN_LISKER_DATA_ROOT":""})");
  EXPECT_EQ(restart_overrides_json({{"HALVORSTEN_LISKER_DATA_ROOT", "D:\\Data"}}, "C:\\Work"),
            R"({"HALVORSTEN_LISKER_DATA_ROOT":"D:\\Data"})");
  EXPECT_EQ(restart_overrides_json({{"HALVORSTEN_LISKER_DATA_ROOT", "\\\\server\\share\\Data"}}, "C:\\Work"),
            R"({"HALVORSTEN_LISKER_DATA_ROOT":"\\\\server\\share\\Data"})");
  // An unreadable current directory carries the value unchanged.
  EXPECT_EQ(restart_overrides_json({{"HALVORSTEN_LISKER_DATA_ROOT", "data"}}, ""),
            R"({"HALVORSTEN_LISKER_DATA_ROOT":"data"})");
  EXPECT_EQ(restart_overrides_json({{"PATH", "x"}}, "C:\\"), "{}");
}

TEST(RestartEnvironment, AppendingLeavesExactlyOneMarkerAtTheEnd) {
  platform::Environment environment(Variables{{"PATH", "x"}});
  std::vector<std::string> arguments = {marker_for("{}"), "--a", marker_for("{}x"), "--b"};
  append_restart_environment_marker(arguments, environment, "C:\\");
  EXPECT_EQ(arguments, (std::vector<std::string>{"--a", "--b", std::string(kRestartEnvironmentPrefix) + "e30"}));
}

TEST(RestartEnvironment, ApplyReplacesEveryManagedVariable) {
  platform::Environment environment(
      Variables{{"Vantrell_Lisker_Verb_Pipe", "shell-pipe"}, {"WEBVIEW2_OLD", "1"}, {"PATH", "C:\\Windows"}});
  const std::vector<std::string> arguments = {"vantrell.exe", "--x",
                                              marker_for(R"({"VANTRELL_LISKER_VERB_PIPE":"mine"})")};
  auto rest = apply_restart_environment(environment, arguments);
  ASSERT_TRUE(rest) << rest.error().message;
  EXPECT_EQ(*rest, (std::vector<std::string>{"vantrell.exe", "--x"}));
  EXPECT_EQ(environment.snapshot(), (Variables{{"PATH", "C:\\Windows"}, {"VANTRELL_LISKER_VERB_PIPE", "mine"}}));

  // An empty object still removes the managed variables.
  ASSERT_TRUE(apply_restart_environment(environment, std::vector<std::string>{"p", marker_for("{}")}));
  EXPECT_EQ(environment.snapshot(), (Variables{{"PATH", "C:\\Windows"}}));
}

TEST(RestartEnvironment, WithoutMarkerNothingChanges) {
  platform::Environment environment(Variables{{"VANTRELL_LISKER_HEADLESS", "1"}});
  const std::vector<std::string> arguments = {"p", "--restart"};
  EXPECT_EQ(apply_restart_environment(environment, arguments), arguments);
  EXPECT_EQ(environment.get("VANTRELL_LISKER_HEADLESS"), "1");
}

TEST(RestartEnvironment, BadMarkersAndOverridesLeaveTheEnvironmentUntouched) {
  const std::string long_part(kMaxRestartEnvironmentBytes + 4, 'A');
  const std::pair<std::vector<std::string>, std::string_view> cases[] = {
      {{"p", marker_for("{}"), marker_for("{}")}, "Invalid restart environment marker."},
      {{"p", std::string(kRestartEnvironmentPrefix) + "e30="}, "Invalid restart environment marker."},
      {{"p", std::string(kRestartEnvironmentPrefix) + "e3+"}, "Invalid restart environment marker."},
      {{"p", std::string(kRestartEnvironmentPrefix) + long_part}, "Invalid restart environment marker."},
      {{"p", marker_for(R"({"VANTRELL_LISKER_A":1})")}, "Invalid restart environment marker."},
      {{"p", marker_for(R"([])")}, "Invalid restart environment marker."},
      {{"p", marker_for(R"({} x)")}, "Invalid restart environment marker."},
      {{"p", marker_for(R"({"PATH":"x"})")}, "Invalid restart environment override."},
      {{"p", marker_for(R"({"VANTRELL_LISKER_A=B":"x"})")}, "Invalid restart environment override."},
      {{"p", marker_for(R"({"VANTRELL_LISKER_A":"x\u0000"})")}, "Invalid restart environment override."},
  };
  for (const auto& [arguments, message] : cases) {
    platform::Environment environment(Variables{{"VANTRELL_LISKER_HEADLESS", "1"}});
    auto rest = apply_restart_environment(environment, arguments);
    ASSERT_FALSE(rest) << arguments.back();
    EXPECT_EQ(rest.error().message, message) << arguments.back();
    EXPECT_EQ(environment.get("VANTRELL_LISKER_HEADLESS"), "1");
  }
}

TEST(RestartEnvironment, EncodedPartOfTheLimitIsDecoded) {
  // 32,768 characters of base64url are 24,576 bytes: a JSON object padded
  // with spaces.
  std::string json = "{}" + std::string(24'576 - 2, ' ');
  std::string encoded = base64url_encode(json);
  ASSERT_EQ(encoded.size(), kMaxRestartEnvironmentBytes);
  platform::Environment environment;
  EXPECT_TRUE(apply_restart_environment(environment, std::vector<std::string>{
                                                         "p", std::string(kRestartEnvironmentPrefix) + encoded}));
  EXPECT_FALSE(apply_restart_environment(
      environment, std::vector<std::string>{"p", std::string(kRestartEnvironmentPrefix) + encoded + "A"}));
}

TEST(RestartEnvironment, RepeatedMemberNameKeepsTheLastValue) {
  platform::Environment environment;
  ASSERT_TRUE(apply_restart_environment(
      environment, std::vector<std::string>{"p", marker_for(R"({"VANTRELL_LISKER_A":"1","VANTRELL_LISKER_A":"2"})")}));
  EXPECT_EQ(environment.get("VANTRELL_LISKER_A"), "2");
}

}  // namespace
}  // namespace vantrell
