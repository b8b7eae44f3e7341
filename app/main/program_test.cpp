// Runs the built program as a child process.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/main/program_fixture.h"

namespace vantrell::app {
namespace {

using testing::ProgramTest;
using testing::read_file;

TEST_F(ProgramTest, HelpIsPrintedByteForByteWithItsDiagnostics) {
  EXPECT_EQ(run({"--help"}, "help"), 0);
  EXPECT_EQ(out("help"), kHelpText);
  const std::string log = diagnostics();
  const auto start = log.find("\"event\":\"process_start\"");
  const auto parse = log.find("\"event\":\"phase\",\"phase\":\"options.parse\"");
  const auto done = log.find("\"event\":\"run_completed\",\"phase\":\"options.parse\",\"details\":{\"exitCode\":0}");
  ASSERT_NE(start, std::string::npos) << log;
  ASSERT_NE(parse, std::string::npos);
  ASSERT_NE(done, std::string::npos);
  EXPECT_LT(start, parse);
  EXPECT_LT(parse, done);
}

TEST_F(ProgramTest, AnUnknownOptionFailsWithItsMessage) {
  EXPECT_EQ(run({"--bogus"}, "bogus"), 1);
  EXPECT_NE(err("bogus").find("Vantrell DRAV: Unknown option: --bogus\n"), std::string::npos) << err("bogus");
  EXPECT_NE(diagnostics().find("\"event\":\"run_error\",\"phase\":\"options.parse\",\"details\":{\"message\":"
                               "\"Unknown option: --bogus\",\"exitCode\":1"),
            std::string::npos);
}

TEST_F(ProgramTest, SecondInstanceHandsOverAndSigtermEndsTheFirstCleanly) {
  const std::string root = temp / "root";
  const pid_t first = start({"--test-instance", "--data-root", root, "--api-port", "0"}, "first");
  // The second starts once the first holds its lock.
  bool locked = false;
  for (int i = 0; i < 200 && !locked; ++i) {
    const std::string folder = temp / "runtime/vantrell";
    if (std::filesystem::exists(folder)) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        locked = locked || entry.path().filename().string().starts_with("lock-");
      }
    }
    if (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(locked);
  EXPECT_EQ(run({"--test-instance", "--data-root", root, "--api-port", "0"}, "second"), 0);
  EXPECT_EQ(out("second"), "EXISTING_INSTANCE: product host is already running\n");
  ASSERT_EQ(::kill(first, SIGTERM), 0);
  EXPECT_EQ(wait_exit(first), 0);
  EXPECT_NE(err("first").find("WARN: Exit requested by termination signal"), std::string::npos) << err("first");
}

TEST_F(ProgramTest, ATestInstanceServesTheLocalApiUntilSigterm) {
  const pid_t instance = start({"--test-instance", "--data-root", temp / "api-root", "--api-port", "0"}, "api");
  const auto port_text = wait_for_err("api", "Vantrell Lisker loopback listening on 127.0.0.1:");
  ASSERT_TRUE(port_text) << err("api");
  const int port = std::stoi(*port_text);
  ASSERT_GT(port, 0);
  const std::string health = http_get(static_cast<std::uint16_t>(port), "/api/health");
  EXPECT_TRUE(health.starts_with("HTTP/1.1 200")) << health;
  EXPECT_NE(health.find("\"ok\":true"), std::string::npos) << health;
  ASSERT_EQ(::kill(instance, SIGTERM), 0);
  EXPECT_EQ(wait_exit(instance), 0) << err("api");
  // The host log went to the data root's logs folder as well, all of it by
  // the exit.
  const std::string host_log = read_file(temp / "api-root/logs/vantrell-lisker.log");
  EXPECT_NE(host_log.find("DRAV native host service starting without WebView"), std::string::npos) << host_log;
  EXPECT_NE(host_log.find("loopback listening on 127.0.0.1:"), std::string::npos) << host_log;
  // Once on standard error.
  const std::string errors = err("api");
  EXPECT_EQ(errors.find("loopback listening"), errors.rfind("loopback listening"));
}

TEST_F(ProgramTest, ExitTimerWritesTheReportAndQuits) {
  const std::string report = temp / "evidence/report.json";
  EXPECT_EQ(run({"--test-instance", "--data-root", temp / "root", "--api-port", "0", "--exit-after-ms", "250",
                 "--report", report},
                "timer"),
            0);
  const std::string text = read_file(report);
  EXPECT_TRUE(text.starts_with("{\n  \"error\": \"The root view is not the history view.\",\n  \"elapsedMs\": "))
      << text;
}

TEST_F(ProgramTest, ALiveStartRecordsEveryPhaseAndAFaultLeavesItsLine) {
  const pid_t live = start({"--background"}, "live");
  ASSERT_TRUE(wait_for_diagnostics("\"phase\":\"drav.root_window.ready\""));
  const std::string log = diagnostics();
  std::size_t at = 0;
  for (const char* phase : {"options.parse", "restart.wait_predecessor", "design_assets.parse", "native_host.open",
                            "native_host.ready", "tray.start", "drav.application.create", "drav.root_window.create",
                            "drav.preview.construct", "drav.preview.ready", "drav.root_window.ready"}) {
    const auto found = log.find(std::string("\"event\":\"phase\",\"phase\":\"") + phase + "\"", at);
    ASSERT_NE(found, std::string::npos) << phase;
    at = found;
  }
  ASSERT_EQ(::kill(live, SIGSEGV), 0);
  EXPECT_NE(wait_exit(live), 0);
  EXPECT_NE(diagnostics().find("\"event\":\"native_exception\",\"phase\":\"native.unhandled\",\"details\":{"
                               "\"exceptionCode\":\"0xC0000005\""),
            std::string::npos)
      << diagnostics();
  EXPECT_NE(err("live").find("[dialog] Vantrell native error\n"), std::string::npos);
}

}  // namespace
}  // namespace vantrell::app
