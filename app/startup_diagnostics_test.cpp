#include "app/startup_diagnostics.h"

#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "app/diagnostics_logger.h"
#include "app/failure_reports.h"
#include "app/interactive_launch.h"
#include "core/base/clock.h"
#include "core/base/failure_hook.h"
#include "core/base/text.h"
#include "platform/fs.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_dialogs.h"
#include "platform/sim/temp_folder.h"

namespace vantrell::app {
namespace {

namespace p = vantrell::platform;

constexpr const char* kLocal = "C:\\Users\\tester\\AppData\\Local";
constexpr const char* kFolder = "C:\\Users\\tester\\AppData\\Local\\VantrellKorv\\diagnostics";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

class StartupDiagnosticsTest : public ::testing::Test {
 protected:
  StartupDiagnosticsTest() : desktop(p::sim::make_test_desktop(temp.path())), clock(UtcDateTime{1'715'000'000, 0}) {}
  ~StartupDiagnosticsTest() override { set_diagnostics_writer_for_test(nullptr); }

  std::string open(std::optional<std::string> local = std::string(kLocal)) {
    std::string errors;
    open_startup_diagnostics({*desktop.desktop.fs, clock, 321, std::move(local), &errors});
    return errors;
  }
  std::string file_text() {
    p::OpenRequest request;
    request.path = diagnostics_writer()->path();
    request.share = p::kFileShareAll;
    auto file = desktop.desktop.fs->open(request);
    EXPECT_TRUE(file);
    if (!file) return {};
    return (*file)->read_to_end().value_or("");
  }

  p::sim::TempFolder temp;
  p::sim::SimDesktop desktop;
  ManualClock clock;
};

TEST(DiagnosticsFolder, OnlyAbsoluteWindowsPathsCount) {
  EXPECT_EQ(diagnostics_dir(std::string("C:\\Users\\me\\AppData\\Local")),
            "C:\\Users\\me\\AppData\\Local\\VantrellKorv\\diagnostics");
  EXPECT_EQ(diagnostics_dir(std::string("\\\\server\\share\\x")), "\\\\server\\share\\x\\VantrellKorv\\diagnostics");
  EXPECT_FALSE(diagnostics_dir(std::nullopt));
  EXPECT_FALSE(diagnostics_dir(std::string("")));
  EXPECT_FALSE(diagnostics_dir(std::string("AppData\\Local")));
  EXPECT_FALSE(diagnostics_dir(std::string("C:AppData")));
  EXPECT_FALSE(diagnostics_dir(std::string("\\AppData")));
}

TEST(DiagnosticsFolder, FileNamesAndTheirPattern) {
  EXPECT_EQ(startup_file_name(1'715'000'000'123, 77), "startup-1715000000123-77.jsonl");
  EXPECT_EQ(startup_file_name(-5, 77), "startup-0-77.jsonl");
  EXPECT_TRUE(is_startup_file_name("startup-1-2.jsonl"));
  EXPECT_FALSE(is_startup_file_name("startup-1.jsonl"));
  EXPECT_FALSE(is_startup_file_name("startup-a-1.jsonl"));
  EXPECT_FALSE(is_startup_file_name("startup-1-2-3.jsonl"));
  EXPECT_FALSE(is_startup_file_name("startup--2.jsonl"));
  EXPECT_FALSE(is_startup_file_name("startup-1-2.jsonl.bak"));
}

TEST(DiagnosticsFolder, RecordLineFormat) {
  json::Object details;
  details.push_back("message", "line one\nsays \"hi\"\x01");
  const std::string line =
      format_record_line(UtcDateTime{1'715'000'000, 7'000'000}, 42, "log", "native_host.open", json::Value(details));
  EXPECT_EQ(line,
            "{\"schemaVersion\":1,\"timeUtc\":\"2024-05-06T12:53:20.007Z\",\"pid\":42,\"event\":\"log\","
            "\"phase\":\"native_host.open\",\"details\":{\"message\":\"line one\\nsays \\\"hi\\\"\\u0001\"}}\n");
  EXPECT_EQ(format_record_line(UtcDateTime{0, 0}, 1, "phase", "x", nullptr),
            "{\"schemaVersion\":1,\"timeUtc\":\"1970-01-01T00:00:00.000Z\",\"pid\":1,\"event\":\"phase\","
            "\"phase\":\"x\",\"details\":null}\n");
}

TEST_F(StartupDiagnosticsTest, FirstLineIsProcessStartThenPhases) {
  EXPECT_EQ(open(), "");
  auto writer = diagnostics_writer();
  ASSERT_TRUE(writer);
  EXPECT_EQ(writer->path(), std::string(kFolder) + "\\startup-1715000000000-321.jsonl");
  record_startup_phase("options.parse");
  record_run_completed();
  auto lines = lines_of(file_text());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\"event\":\"process_start\",\"phase\":\"main.enter\",\"details\":{\"version\":\"0.32.6\","
                          "\"renderer\":\"drav\",\"profile\":"),
            std::string::npos);
  EXPECT_NE(lines[0].find("\"architecture\":\"x86_64\",\"os\":\"windows\",\"imageBase\":\"0x"), std::string::npos);
  EXPECT_TRUE(lines[0].ends_with("\"nativeAcceptance\":false}}"));
  EXPECT_NE(lines[1].find("\"event\":\"phase\",\"phase\":\"options.parse\",\"details\":null"), std::string::npos);
  EXPECT_NE(lines[2].find("\"event\":\"run_completed\",\"phase\":\"options.parse\",\"details\":{\"exitCode\":0}"),
            std::string::npos);
}

TEST_F(StartupDiagnosticsTest, UnusableLocalAppDataIsSilentAndEverythingIsANoOp) {
  for (std::optional<std::string> local :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("rel\\x")}) {
    EXPECT_EQ(open(local), "");
    EXPECT_FALSE(diagnostics_writer());
  }
  record_startup_phase("options.parse");
  record_run_completed();
  write_log_event(log::Level::Error, "x", "y");
  EXPECT_FALSE(desktop.desktop.fs->exists(kFolder));
}

TEST_F(StartupDiagnosticsTest, AnExistingFileOfTheSameNameIsReported) {
  ASSERT_TRUE(desktop.desktop.fs->create_directory_all(kFolder));
  ASSERT_TRUE(desktop.desktop.fs->write_file(std::string(kFolder) + "\\startup-1715000000000-321.jsonl", "x"));
  const std::string errors = open();
  EXPECT_TRUE(errors.starts_with("Vantrell startup diagnostics could not be opened: ")) << errors;
  EXPECT_TRUE(errors.ends_with("\n"));
  EXPECT_FALSE(diagnostics_writer());
}

TEST_F(StartupDiagnosticsTest, PruningKeepsTheNewestTwentyAndLeavesOtherNamesAlone) {
  auto& fs = *desktop.desktop.fs;
  ASSERT_TRUE(fs.create_directory_all(kFolder));
  const std::string folder = kFolder;
  // 24 older files; this start makes the 25th and newest.
  for (int i = 0; i < 24; ++i) ASSERT_TRUE(fs.write_file(folder + "\\startup-17000000000" + fmt::format("{:02}", i) + "-1.jsonl", ""));
  for (const char* other : {"startup-1.jsonl", "startup-a-1.jsonl", "notes.txt"}) {
    ASSERT_TRUE(fs.write_file(folder + "\\" + other, ""));
  }
  ASSERT_TRUE(fs.create_directory(folder + "\\startup-1-1.jsonl"));
  EXPECT_EQ(open(), "");
  auto entries = *fs.list_directory(folder);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  int matching = 0;
  for (const auto& name : names) matching += is_startup_file_name(name) ? 1 : 0;
  EXPECT_EQ(matching, 21);  // 20 files and the folder named like one
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(fs.exists(folder + "\\startup-17000000000" + fmt::format("{:02}", i) + "-1.jsonl")) << i;
  }
  EXPECT_TRUE(fs.exists(folder + "\\startup-1700000000005-1.jsonl"));
  EXPECT_TRUE(fs.exists(diagnostics_writer()->path()));
  for (const char* other : {"startup-1.jsonl", "startup-a-1.jsonl", "notes.txt", "startup-1-1.jsonl"}) {
    EXPECT_TRUE(fs.exists(folder + "\\" + other)) << other;
  }
}

TEST_F(StartupDiagnosticsTest, PastTheCapOnlyForcedLinesAreWritten) {
  open();
  auto writer = diagnostics_writer();
  const std::string big(64 * 1024, 'x');
  while (writer->byte_count() < kDiagnosticsCap) write_log_event(log::Level::Warn, "vantrell_core::x", big);
  const std::uint64_t full = writer->byte_count();
  record_startup_phase("native_host.open");
  write_log_event(log::Level::Warn, "vantrell_core::x", "dropped");
  write_log_event(log::Level::Warn, "vantrell_drav::lifecycle.more", "dropped too");
  EXPECT_EQ(writer->byte_count(), full);
  write_log_event(log::Level::Warn, "vantrell_drav::lifecycle", "Exit requested after the last DRAV window closed");
  record_run_completed();
  auto lines = lines_of(file_text());
  EXPECT_NE(lines[lines.size() - 2].find("\"event\":\"lifecycle\",\"phase\":\"native_host.open\",\"details\":{"
                                         "\"level\":\"WARN\",\"target\":\"vantrell_drav::lifecycle\""),
            std::string::npos);
  EXPECT_NE(lines.back().find("run_completed"), std::string::npos);
}

TEST_F(StartupDiagnosticsTest, APanicOnAThreadHoldingTheFileLockStillGetsItsLine) {
  open();
  install_internal_failure_hook(std::string(kFolder));
  auto writer = diagnostics_writer();
  auto dialogs = desktop.dialogs;
  set_failure_dialogs(dialogs);
  reset_failure_dialog_for_test();
  {
    auto held = writer->hold_file_lock_for_test();
    std::thread([] { internal_failure_hook({"boom", std::source_location::current()}); }).join();
  }
  auto lines = lines_of(file_text());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("\"event\":\"panic\",\"phase\":\"main.enter\",\"details\":{\"message\":\"panicked at "),
            std::string::npos);
  EXPECT_NE(lines[1].find(":\\nboom\",\"backtrace\":\""), std::string::npos);
  auto boxes = dialogs->message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Vantrell 内部错误");
  EXPECT_NE(boxes[0].text.find("诊断日志：" + writer->path()), std::string::npos);
  EXPECT_NE(boxes[0].text.find("Korv 调用栈："), std::string::npos);

  // A run error afterwards is recorded but shows no second dialog.
  decide_interactive_launch(std::vector<std::string>{});
  report_run_error("late", std::nullopt);
  EXPECT_EQ(dialogs->message_boxes().size(), 1u);
  EXPECT_NE(file_text().find("\"event\":\"run_error\""), std::string::npos);
  set_failure_dialogs(nullptr);
}

}  // namespace
}  // namespace vantrell::app
