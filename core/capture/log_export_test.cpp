#include "core/capture/log_export.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/test_paste_desktop.h"

namespace vantrell {
namespace {

class LogExportTest : public ::testing::Test {
 protected:
  LogExportTest() { EXPECT_TRUE(fs().create_directory_all(folder_).has_value()); }
  platform::FileSystem& fs() { return desk_.fs(); }
  void write_log(std::string_view name, const std::string& bytes) {
    ASSERT_TRUE(fs().write_file(folder_ + "\\" + std::string(name), bytes).has_value());
  }
  std::expected<LogExport, std::string> export_log() { return export_log_file(fs(), desk_.clock(), folder_); }
  // The text after the header (and the truncation note, when present).
  std::string content(const LogExport& exported) {
    return exported.text.substr(exported.text.find("\r\n\r\n", exported.text.find("// Exported:")) + 4);
  }

  testing::PasteDesktop desk_;
  std::string folder_ = "C:\\Data\\logs";
};

TEST_F(LogExportTest, WholeUpToTheLimitAndOnlyTheEndBeyondIt) {
  write_log("vantrell-lisker.log", "\xEF\xBB\xBF" + std::string(kLogExportMaxBytes - 3, 'a'));
  auto whole = export_log();
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_FALSE(whole->truncated);
  EXPECT_EQ(whole->path, native_log_file_path(folder_));
  EXPECT_TRUE(whole->text.starts_with("// Log file: C:\\Data\\logs\\vantrell-lisker.log\r\n// Exported: "));
  EXPECT_EQ(content(*whole), std::string(kLogExportMaxBytes - 3, 'a'));  // mark dropped

  write_log("vantrell-lisker.log", std::string(kLogExportMaxBytes + 1, 'b'));
  auto cut = export_log();
  ASSERT_TRUE(cut);
  EXPECT_TRUE(cut->truncated);
  EXPECT_NE(cut->text.find("// [Truncated: last ~512KB of 512KB]\r\n\r\n"), std::string::npos);

  // The cut falls inside a three-byte character: U+FFFD stands for its rest.
  write_log("vantrell-lisker.log", std::string("x中").append(kLogExportMaxBytes - 2, 'c'));
  auto split = export_log();
  ASSERT_TRUE(split);
  EXPECT_NE(split->text.find("KB]\r\n\r\n\xEF\xBF\xBD"), std::string::npos);

  write_log("vantrell-lisker.log", std::string(3 * 1024 * 1024, 'd'));
  EXPECT_NE(export_log()->text.find("of 3072KB]"), std::string::npos);

  write_log("vantrell-lisker.log", "\xEF\xBB\xBF");
  EXPECT_TRUE(export_log()->text.ends_with("\r\n\r\n"));
}

TEST_F(LogExportTest, WhichFilesCountAndMissingLogs) {
  EXPECT_EQ(export_log().error(), "未找到日志文件。目录：C:\\Data\\logs");
  EXPECT_EQ(export_log_file(fs(), desk_.clock(), "C:\\no\\such").error(), "未找到日志文件。目录：C:\\no\\such");
  write_log("other.log", "x");
  write_log("vantrell-lisker.log.1", "x");
  ASSERT_TRUE(fs().create_directory_all(folder_ + "\\vantrell-lisker.log").has_value());
  EXPECT_FALSE(find_newest_log_file(fs(), folder_));
  write_log("VANTRELL-LISKER.2025-03-07.LOG", "");
  EXPECT_EQ(find_newest_log_file(fs(), folder_), folder_ + "\\VANTRELL-LISKER.2025-03-07.LOG");
  auto empty = export_log();
  ASSERT_TRUE(empty);
  EXPECT_EQ(content(*empty), "");
}

}  // namespace
}  // namespace vantrell
