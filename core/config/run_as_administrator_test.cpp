#include "core/config/run_as_administrator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/config_test_fixture.h"
#include "platform/sim/sim_dialogs.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_shell.h"

namespace vantrell {
namespace {

using testing::ConfigDesktopTest;

const std::string kGlobal = "C:\\Data\\Configs\\GlobalConfig.json";
const std::string kExe = "C:\\Program Files\\Vantrell\\vantrell.exe";
const std::string kTask = std::string(kAdminElevationTaskName);

class RunAsAdministratorTest : public ConfigDesktopTest {
 protected:
  ElevationIo elevation_io() {
    return {fs(),
            system(),
            *sim_.desktop.processes,
            *sim_.desktop.shell,
            *sim_.desktop.dialogs,
            [this] { return headless; },
            [this] {
              ++relaunches;
              return relaunch_result;
            }};
  }
  void set_elevated(bool elevated) {
    platform::ProcessToken token{elevated, elevated ? platform::kIntegrityHigh : platform::kIntegrityMedium,
                                 "S-1-5-21-1"};
    sim_.processes->set_own_token(token);
  }
  void set_task_listing(std::uint32_t exit_code, std::string output) {
    sim_.processes->set_program_result("schtasks", platform::ProgramOutput{exit_code, std::move(output)});
  }
  std::optional<int> start(std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), kExe);
    return apply_run_as_administrator_at_startup(elevation_io(), arguments, kGlobal);
  }
  // The argument lists given to the task tool, in order.
  std::vector<std::vector<std::string>> tool_calls() {
    std::vector<std::vector<std::string>> out;
    for (const auto& launch : sim_.processes->launches()) {
      EXPECT_EQ(launch.request.program, "schtasks");
      EXPECT_TRUE(launch.request.no_window);
      out.push_back(launch.request.arguments);
    }
    return out;
  }
  std::vector<std::string> verbs() {
    std::vector<std::string> out;
    for (const auto& call : tool_calls()) out.push_back(call.empty() ? "" : call[0]);
    return out;
  }

  bool headless = false;
  bool relaunch_result = true;
  int relaunches = 0;
};

TEST_F(RunAsAdministratorTest, ReadingTheSetting) {
  struct Case {
    std::string content;
    RunAsAdministratorSetting expected;
  };
  const Case cases[] = {
      {R"({"RunAsAdministrator":true})", RunAsAdministratorSetting::On},
      {"\xEF\xBB\xBF" R"({"RunAsAdministrator":false})", RunAsAdministratorSetting::Off},
      {R"({"runAsAdministrator":true})", RunAsAdministratorSetting::On},
      {R"({"RunAsAdministrator":"true","runAsAdministrator":true})", RunAsAdministratorSetting::NotSet},
      {R"({"runasadministrator":true})", RunAsAdministratorSetting::NotSet},
      {"[true]", RunAsAdministratorSetting::NotSet},
      {"{", RunAsAdministratorSetting::NotSet},
      {"{\"RunAsAdministrator\":true,\"x\":\"\xFF\"}", RunAsAdministratorSetting::NotSet},
  };
  for (const Case& c : cases) {
    write(kGlobal, c.content);
    EXPECT_EQ(read_run_as_administrator_setting(fs(), kGlobal), c.expected) << c.content;
  }
  ASSERT_TRUE(fs().delete_file(kGlobal));
  EXPECT_EQ(read_run_as_administrator_setting(fs(), kGlobal), RunAsAdministratorSetting::NotSet);
}

TEST_F(RunAsAdministratorTest, HeadlessStartTouchesNothing) {
  write(kGlobal, R"({"RunAsAdministrator":true})");
  headless = true;
  EXPECT_EQ(start(), std::nullopt);
  EXPECT_TRUE(tool_calls().empty());
  EXPECT_TRUE(sim_.shell->calls().empty());
}

TEST_F(RunAsAdministratorTest, SettingOffDeletesTheTaskAndDemotesOnce) {
  write(kGlobal, R"({"RunAsAdministrator":false})");
  set_elevated(true);
  EXPECT_EQ(start({"--x"}), 0);
  EXPECT_EQ(relaunches, 1);
  EXPECT_EQ(tool_calls(), (std::vector<std::vector<std::string>>{{"/Delete", "/TN", kTask, "/F"}}));

  // A process that was already demoted never demotes again.
  EXPECT_EQ(start({"--VANTRELL-DEMOTE-ATTEMPTED"}), std::nullopt);
  EXPECT_EQ(relaunches, 1);
  EXPECT_EQ(verbs(), (std::vector<std::string>{"/Delete", "/Delete"}));

  // A failed demotion leaves the process running; a broken file counts as off.
  write(kGlobal, "{broken");
  relaunch_result = false;
  EXPECT_EQ(start(), std::nullopt);
  set_elevated(false);
  EXPECT_EQ(start(), std::nullopt);
  EXPECT_EQ(relaunches, 2);
}

TEST_F(RunAsAdministratorTest, SettingOnWhileElevatedRefreshesTheTask) {
  write(kGlobal, R"({"RunAsAdministrator":true})");
  set_elevated(true);
  EXPECT_EQ(start(), std::nullopt);
  EXPECT_EQ(tool_calls(), (std::vector<std::vector<std::string>>{
                              {"/Delete", "/TN", kTask, "/F"},
                              {"/Create", "/TN", kTask, "/TR", kExe, "/SC", "ONCE", "/ST", "00:00", "/RL", "HIGHEST", "/F"},
                          }));
}

TEST_F(RunAsAdministratorTest, SettingOnStartsThroughTheTask) {
  write(kGlobal, R"({"RunAsAdministrator":true})");
  sim_.processes->set_own_image_path("\\\\?\\C:\\Program Files\\Vantrell\\VANTRELL.exe");
  set_task_listing(0, "TaskName: \\" + kTask + "\r\nTask To Run: c:\\program files\\vantrell\\vantrell.EXE\r\n");
  EXPECT_EQ(start({"--x"}), 0);
  EXPECT_EQ(verbs(), (std::vector<std::string>{"/Query", "/Query", "/Run"}));
  EXPECT_EQ(tool_calls()[1], (std::vector<std::string>{"/Query", "/TN", kTask, "/FO", "LIST", "/V"}));
  EXPECT_TRUE(sim_.shell->calls().empty());
}

TEST_F(RunAsAdministratorTest, SettingOnFallsBackToTheElevationPrompt) {
  write(kGlobal, R"({"RunAsAdministrator":true})");
  set_task_listing(0, "Task To Run: C:\\Other\\vantrell.exe");
  EXPECT_EQ(start({"two words", "say \"hi\"", "C:\\dir\\"}), 0);
  EXPECT_EQ(verbs(), (std::vector<std::string>{"/Query", "/Query"}));
  auto calls = sim_.shell->calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].request.verb, "runas");
  EXPECT_EQ(calls[0].request.file, kExe);
  EXPECT_EQ(calls[0].request.parameters, "\"two words\" \"say \\\"hi\\\"\" C:\\dir\\");
  EXPECT_EQ(calls[0].request.directory, "C:\\Program Files\\Vantrell");
  EXPECT_EQ(calls[0].request.show, platform::kSwShowNormal);
}

TEST_F(RunAsAdministratorTest, SignInStartAlwaysUsesThePrompt) {
  write(kGlobal, R"({"RunAsAdministrator":true})");
  set_task_listing(0, "Task To Run: " + kExe);
  EXPECT_EQ(start({"--background"}), 0);
  EXPECT_TRUE(tool_calls().empty());
  ASSERT_EQ(sim_.shell->calls().size(), 1u);
  EXPECT_EQ(sim_.shell->calls()[0].request.parameters, "--background");
}

TEST_F(RunAsAdministratorTest, RefusedOrFailedElevation) {
  write(kGlobal, R"({"RunAsAdministrator":true})");
  sim_.shell->push_shell_result({2, platform::kErrorCancelled});
  EXPECT_EQ(start({"--background"}), 1);
  EXPECT_TRUE(sim_.dialogs->message_boxes().empty());

  sim_.shell->push_shell_result({5, platform::kErrorAccessDenied});
  EXPECT_EQ(start({"--background"}), 1);
  auto boxes = sim_.dialogs->message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "无法以管理员身份启动：5");
  EXPECT_EQ(boxes[0].caption, "Vantrell");
  EXPECT_EQ(boxes[0].owner, 0u);
  EXPECT_EQ(boxes[0].style, platform::kMbOk | platform::kMbIconWarning);
}

TEST_F(RunAsAdministratorTest, ChangeConfirmation) {
  ASSERT_TRUE(system().environment().set("VANTRELL_LISKER_ALLOW_DIALOGS", "1"));
  EXPECT_EQ(confirm_run_as_administrator_change(elevation_io(), true, true, 7), std::nullopt);
  EXPECT_TRUE(tool_calls().empty());

  // Turned off while elevated: the task goes at once; Yes restarts unelevated.
  set_elevated(true);
  sim_.dialogs->queue_message_box_answer(platform::kIdYes);
  EXPECT_EQ(confirm_run_as_administrator_change(elevation_io(), true, false, 7), (ElevationRestartRequest{true}));
  EXPECT_EQ(verbs(), (std::vector<std::string>{"/Delete"}));
  auto boxes = sim_.dialogs->message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, 7u);
  EXPECT_EQ(boxes[0].text, "「以管理员身份运行」设置已更改。是否立即重启以使设置生效？");
  EXPECT_EQ(boxes[0].caption, "Halvorsten");
  EXPECT_EQ(boxes[0].style, platform::kMbYesNo | platform::kMbIconQuestion);

  // Turned on: no task yet, the next start elevates; No means no restart.
  sim_.dialogs->queue_message_box_answer(platform::kIdYes);
  EXPECT_EQ(confirm_run_as_administrator_change(elevation_io(), false, true, 7), (ElevationRestartRequest{false}));
  sim_.dialogs->queue_message_box_answer(platform::kIdNo);
  EXPECT_EQ(confirm_run_as_administrator_change(elevation_io(), false, true, 7), std::nullopt);
  EXPECT_EQ(verbs().size(), 1u);

  // Dialogs not allowed: no question, but the task still goes when turned off.
  for (const char* value : {"0", "1 "}) {
    ASSERT_TRUE(system().environment().set("VANTRELL_LISKER_ALLOW_DIALOGS", value));
    EXPECT_EQ(confirm_run_as_administrator_change(elevation_io(), true, false, 7), std::nullopt);
  }
  EXPECT_EQ(sim_.dialogs->message_boxes().size(), 3u);
  EXPECT_EQ(verbs().size(), 3u);

  headless = true;
  EXPECT_EQ(confirm_run_as_administrator_change(elevation_io(), true, false, 7), std::nullopt);
  EXPECT_EQ(verbs().size(), 3u);
}

TEST(QuoteWindowsArgument, CRuntimeRules) {
  EXPECT_EQ(quote_command_line_argument(""), "\"\"");
  EXPECT_EQ(quote_command_line_argument("plain"), "plain");
  EXPECT_EQ(quote_command_line_argument("C:\\dir\\"), "C:\\dir\\");
  EXPECT_EQ(quote_command_line_argument("a b"), "\"a b\"");
  EXPECT_EQ(quote_command_line_argument("tab\there"), "\"tab\there\"");
  EXPECT_EQ(quote_command_line_argument("say \"hi\""), "\"say \\\"hi\\\"\"");
  EXPECT_EQ(quote_command_line_argument("a\\\"b"), "\"a\\\\\\\"b\"");
  EXPECT_EQ(quote_command_line_argument("C:\\my dir\\"), "\"C:\\my dir\\\\\"");
}

TEST(DemoteAttempted, AnyArgumentIgnoringCase) {
  std::vector<std::string> with_marker = {"C:\\x.exe", "--Vantrell-Demote-Attempted"};
  EXPECT_TRUE(has_demote_attempted_flag(with_marker));
  std::vector<std::string> without = {"C:\\x.exe", "--vantrell-demote"};
  EXPECT_FALSE(has_demote_attempted_flag(without));
}

}  // namespace
}  // namespace vantrell
