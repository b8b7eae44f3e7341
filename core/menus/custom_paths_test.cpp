#include "core/menus/custom_paths.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"

namespace vantrell {
namespace {

FileMenuPaths with_lines(std::vector<std::string> lines) {
  FileMenuPaths paths;
  paths.lines = std::move(lines);
  return paths;
}

TEST(CustomPaths, EntriesSkipCommentsAndBlanksAndKeepSeparators) {
  const FileMenuPaths paths = with_lines({"C:\\A", "---", "# note", "  ", "  D:\\B  "});
  EXPECT_EQ(split_custom_path_lines(paths), (std::vector<std::string>{"C:\\A", "D:\\B"}));
  const std::vector<std::optional<std::string>> entries = {"C:\\A", std::nullopt, "D:\\B"};
  EXPECT_EQ(custom_path_entries(paths.lines), entries);
  EXPECT_EQ(json::json_to_vec(file_menu_custom_paths_full_json(with_lines({"C:\\A"}))),
            R"({"lines":["C:\\A"],"paths":["C:\\A"],"openedFolders":[]})");
}

TEST(CustomPaths, AddNormalisesAndRefusesDuplicatesAndEmptyTexts) {
  FileMenuPaths paths = with_lines({"# C:\\Notes"});
  EXPECT_TRUE(add_custom_path(paths, "  \"C:\\Work\"  "));
  EXPECT_EQ(paths.lines.back(), "C:\\Work");
  EXPECT_FALSE(add_custom_path(paths, "c:\\WORK"));
  EXPECT_FALSE(add_custom_path(paths, "   "));
  EXPECT_FALSE(add_custom_path(paths, "\"\""));
  EXPECT_TRUE(add_custom_path(paths, "C:\\Notes"));  // a comment is no entry
  EXPECT_EQ(paths.lines.size(), 3u);
}

TEST(CustomPaths, RemoveTakesEveryCaseAndMoveStaysInside) {
  std::vector<std::string> lines = {"C:\\A", "---", "c:\\a", "D:\\B"};
  EXPECT_TRUE(remove_custom_path(lines, " C:\\A "));
  EXPECT_EQ(lines, (std::vector<std::string>{"---", "D:\\B"}));
  EXPECT_FALSE(remove_custom_path(lines, "E:\\None"));

  lines = {"C:\\A", "---", "D:\\B", "E:\\C"};
  EXPECT_FALSE(move_custom_path(lines, "C:\\A", -1));
  EXPECT_FALSE(move_custom_path(lines, "E:\\C", 1));
  EXPECT_FALSE(move_custom_path(lines, "C:\\A", 2147483647));
  EXPECT_TRUE(move_custom_path(lines, "C:\\A", 3));
  EXPECT_EQ(lines, (std::vector<std::string>{"E:\\C", "---", "D:\\B", "C:\\A"}));
  EXPECT_TRUE(move_custom_path(lines, "d:\\b", -1));
  EXPECT_EQ(lines, (std::vector<std::string>{"E:\\C", "D:\\B", "---", "C:\\A"}));
}

}  // namespace
}  // namespace vantrell
