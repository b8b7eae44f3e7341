#include "core/clipboard_formats/path_lines.h"

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/sim/temp_folder.h"

namespace vantrell {
namespace {

TEST(PathLines, FirstLineLosesBlanksAndQuotes) {
  EXPECT_EQ(first_path_line("\r\n\n  \" C:\\dir\\a b.txt \"  \nD:\\second"), "C:\\dir\\a b.txt");
  EXPECT_EQ(first_path_line("\"\"\r\"  \"\rlast"), "last");
  EXPECT_EQ(first_path_line("\"\"\"C:\\x"), "C:\\x");
  EXPECT_EQ(first_path_line(" \r\n\"\" "), std::nullopt);
  EXPECT_EQ(first_path_line(""), std::nullopt);
}

TEST(PathLines, LocalPathExists) {
  platform::sim::TempFolder temp;
  platform::FileSystem::Options options;
  options.drives.map_drive('C', temp.path());
  options.current_directory = "C:\\";
  platform::FileSystem fs(std::move(options));
  ASSERT_TRUE(fs.create_directory("C:\\dir").has_value());
  ASSERT_TRUE(fs.write_file("C:\\dir\\a.txt", "a").has_value());
  EXPECT_TRUE(local_path_exists(fs, "C:\\dir"));
  EXPECT_TRUE(local_path_exists(fs, "C:\\DIR\\A.TXT"));
  EXPECT_TRUE(local_path_exists(fs, "SHELL:nothing here"));
  EXPECT_TRUE(local_path_exists(fs, "::{00000000-0000-0000-0000-000000000000}"));
  EXPECT_FALSE(local_path_exists(fs, "C:\\missing"));
  EXPECT_FALSE(local_path_exists(fs, ""));
  EXPECT_FALSE(local_path_exists(fs, std::string_view("C:\\dir\0x", 8)));
  EXPECT_FALSE(local_path_exists(fs, std::string_view("shell:\0", 7)));
  EXPECT_FALSE(local_path_exists(fs, " C:\\dir"));
}

}  // namespace
}  // namespace vantrell
