#include "app/failure_reports.h"

#include <gtest/gtest.h>

#include "app/interactive_launch.h"
#include "app/report_file.h"
#include "core/json/json_value.h"
#include "platform/fs.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/temp_folder.h"

namespace vantrell::app {
namespace {

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(CutForBox, LinesThenCharacters) {
  struct Case {
    std::string text;
    std::size_t chars, lines;
    CutText expected;
  };
  const std::vector<Case> cases = {
      {"a\r\nb\nc", 900, 6, {"a\r\nb\r\nc", false}},
      {"a\n", 900, 6, {"a", false}},  // a closing line feed adds no line
      {"", 900, 6, {"", false}},
      {numbered_lines(8), 900, 6, {"line 1\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\nline 6", true}},
      {numbered_lines(6), 900, 6, {"line 1\r\nline 2\r\nline 3\r\nline 4\r\nline 5\r\nline 6", false}},
      {std::string(900, 'x'), 900, 6, {std::string(900, 'x'), false}},
      {std::string(901, 'x'), 900, 6, {std::string(900, 'x'), true}},
      {"错误错误", 3, 6, {"错误错", true}},  // characters, not bytes
      {"a\n\nb", 900, 2, {"a\r\n", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(cut_for_box(c.text, c.chars, c.lines), c.expected);
  }
}

TEST(FailureBoxText, WrittenAndUnwrittenForms) {
  EXPECT_EQ(failure_box_text("启动失败", std::nullopt, std::string("C:\\d\\s.jsonl"), true),
            "错误：\r\n启动失败\r\n\r\n诊断日志：C:\\d\\s.jsonl\r\n按 Ctrl+C 可复制本窗口内容，用于反馈错误。\r\n");
  EXPECT_EQ(failure_box_text("x", std::nullopt, std::string("C:\\d"), false),
            "错误：\r\nx\r\n\r\n诊断日志未能写入。\r\n诊断位置：C:\\d\r\n按 Ctrl+C 可复制本窗口内容，用于反馈错误。\r\n");
  EXPECT_EQ(failure_box_text("x", std::nullopt, std::nullopt, false),
            "错误：\r\nx\r\n\r\n诊断日志未能写入。\r\n按 Ctrl+C 可复制本窗口内容，用于反馈错误。\r\n");
  const std::string cut = failure_box_text(numbered_lines(8), numbered_lines(40), std::string("P"), true);
  EXPECT_NE(cut.find("line 6\r\n（窗口显示错误摘要。）\r\n"), std::string::npos);
  EXPECT_TRUE(cut.ends_with("line 12\r\n（窗口仅显示部分调用栈；完整内容见诊断日志。）"));
  EXPECT_TRUE(failure_box_text("m", numbered_lines(40), std::nullopt, false).ends_with("（窗口仅显示部分调用栈。）"));
  const std::string with_nul = failure_box_text(std::string("a\0b", 3), std::nullopt, std::nullopt, false);
  EXPECT_NE(with_nul.find("a\xEF\xBF\xBD" "b"), std::string::npos);
  EXPECT_EQ(with_nul.find('\0'), std::string::npos);
}

TEST(FailureBoxText, OneDialogPerProcess) {
  reset_failure_dialog_for_test();
  EXPECT_TRUE(claim_failure_dialog());
  EXPECT_FALSE(claim_failure_dialog());
  reset_failure_dialog_for_test();
}

TEST(FailureMessage, NamesTheLocationThenTheText) {
  FailureInfo info{"it broke", std::source_location::current()};
  const std::string message = failure_message(info);
  EXPECT_TRUE(message.starts_with("panicked at "));
  EXPECT_TRUE(message.ends_with(":\nit broke"));
  EXPECT_TRUE(failure_message({"", info.location}).ends_with(":"));
}

TEST(InteractiveLaunch, SwitchesCountUnlessTheyAreAValue) {
  using Args = std::vector<std::string>;
  EXPECT_TRUE(interactive_launch_of(Args{}));
  EXPECT_TRUE(interactive_launch_of(Args{"--help"}));
  EXPECT_TRUE(interactive_launch_of(Args{"--report", "C:\\r.json"}));
  EXPECT_TRUE(interactive_launch_of(Args{"--report", "--headless"}));
  EXPECT_TRUE(interactive_launch_of(Args{"--query", "--fixture"}));
  EXPECT_FALSE(interactive_launch_of(Args{"--headless"}));
  EXPECT_FALSE(interactive_launch_of(Args{"--background", "--test-instance"}));
  EXPECT_FALSE(interactive_launch_of(Args{"--build-info-json"}));
  EXPECT_FALSE(interactive_launch_of(Args{"--report", "x", "--inspect"}));
  EXPECT_TRUE(interactive_launch_of(Args{"--Headless"}));
}

TEST(ReportFile, WritesIndentedJsonWholeAndCreatesFolders) {
  platform::sim::TempFolder temp;
  auto desktop = platform::sim::make_test_desktop(temp.path());
  auto& fs = *desktop.desktop.fs;
  json::Object report;
  report.push_back("error", "the root view is not the history view");
  report.push_back("elapsedMs", 812.4);
  ASSERT_TRUE(write_report_file(fs, "C:\\runs\\a\\report.json", json::Value(report)));
  EXPECT_EQ(*fs.read_file("C:\\runs\\a\\report.json"),
            "{\n  \"error\": \"the root view is not the history view\",\n  \"elapsedMs\": 812.4\n}");
  // A smaller report replaces a larger one whole, and no temporary stays.
  ASSERT_TRUE(write_report_file(fs, "C:\\runs\\a\\report.json", json::Value(json::Object{})));
  EXPECT_EQ(*fs.read_file("C:\\runs\\a\\report.json"), "{}");
  EXPECT_EQ(fs.list_directory("C:\\runs\\a")->size(), 1u);
  // A folder where the file should be: the system's text.
  ASSERT_TRUE(fs.create_directory_all("C:\\runs\\dir.json"));
  auto refused = write_report_file(fs, "C:\\runs\\dir.json", json::Value(json::Object{}));
  ASSERT_FALSE(refused);
  EXPECT_FALSE(refused.error().message.empty());
}

}  // namespace
}  // namespace vantrell::app
