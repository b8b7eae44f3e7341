#include "core/reopen/host/file_line_folders.h"

#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "core/json/json_value.h"
#include "core/reopen/host/reopen_host_fixture.h"
#include "core/store/reopen_legacy_import.h"

namespace vantrell {
namespace {

TEST(FileLineFolders, EntriesAreLinesThatAreNoCommentSeparatorOrBlank) {
  EXPECT_FALSE(is_file_line_entry("  # Work folders"));
  EXPECT_FALSE(is_file_line_entry(" --- "));
  EXPECT_FALSE(is_file_line_entry("   "));
  EXPECT_TRUE(is_file_line_entry("-a-"));
  EXPECT_TRUE(is_file_line_entry("C:\\Work"));
}

TEST(FileLineFolders, FindsTheFirstEntryIgnoringQuotesSeparatorsAndAsciiCase) {
  const std::vector<std::string> lines = {"# pinned", "C:\\Work\\", "---", "D:\\Data", "# C:\\Only"};
  EXPECT_EQ(find_file_line_folder(lines, "c:\\work"), 1u);
  EXPECT_EQ(find_file_line_folder(lines, " \"D:\\Data\\\" "), 3u);
  EXPECT_FALSE(find_file_line_folder(lines, "C:\\Only"));
  EXPECT_FALSE(find_file_line_folder({"C:\\ÄBC"}, "C:\\äbc"));
}

TEST(FileLineFolders, OnlyAccessibleFoldersAndShellPlacesMayBeAdded) {
  testing::ExplorerDesktop d;
  d.make_folder("C:\\Users");
  (void)d.sim.desktop.fs->write_file("C:\\file.txt", "x");
  platform::FileSystem& fs = *d.sim.desktop.fs;
  EXPECT_EQ(validate_file_line_folder(fs, "  \"C:\\Users\"  "), "C:\\Users");
  EXPECT_EQ(validate_file_line_folder(fs, "shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"),
            "shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");
  const auto previous = swap_ui_language(kUiLanguageEnglish);
  for (const char* refused : {"C:\\file.txt", "C:\\Missing", "C:\\Us\ners", "  ", "\"\""}) {
    EXPECT_EQ(validate_file_line_folder(fs, refused),
              std::unexpected(std::string("Only accessible folders can be added to the line")))
        << refused;
  }
  swap_ui_language(kUiLanguageChinese);
  EXPECT_EQ(validate_file_line_folder(fs, "C:\\Missing").error(), "绳上只挂文件夹，请选择可访问的文件夹");
  swap_ui_language(previous);
}

TEST(LegacyDateTextToUnixMs, AcceptsDatesAfter1970Only) {
  EXPECT_EQ(legacy_date_text_to_unix_ms(json::Value("2020-01-02T03:04:05.678+00:00")), 1'577'934'245'678);
  EXPECT_EQ(legacy_date_text_to_unix_ms(json::Value("2020-01-02T05:04:05.678+02:00")), 1'577'934'245'678);
  EXPECT_FALSE(legacy_date_text_to_unix_ms(json::Value("1970-01-01T00:00:00+00:00")));
  EXPECT_FALSE(legacy_date_text_to_unix_ms(json::Value("1969-12-31T23:59:59+00:00")));
  EXPECT_FALSE(legacy_date_text_to_unix_ms(json::Value("yesterday")));
  EXPECT_FALSE(legacy_date_text_to_unix_ms(json::Value(5)));
  EXPECT_TRUE(legacy_date_text_to_unix_ms(json::Value("2020-01-02 03:04:05.5")));
}

}  // namespace
}  // namespace vantrell
