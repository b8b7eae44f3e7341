#include "core/reopen/reopen_path_key.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(ReopenPathKey, NormalisesSpellingsOfOneFolder) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"C:/Users/Foo/../Bar/", "c:\\users\\bar"},
      {"c:\\users\\bar", "c:\\users\\bar"},
      {"C:\\", "c:\\"},
      {"C:", "c:"},
      {"\\\\?\\C:\\Temp\\", "c:\\temp"},
      {"\\\\?\\UNC\\Server\\Share\\x", "\\\\server\\share\\x"},
      {"\\\\server\\share\\..\\x", "\\\\server\\share\\x"},
      {"a\\..\\..\\x", "..\\x"},
      {"C:\\..\\.\\x\\\\y", "c:\\x\\y"},
      {"Shell:::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\", "::{20d04fe0-3aea-1069-a2d8-08002b30309d}"},
      {"SHELL:Desktop", "shell:desktop"},
      {" \t ", ""},
      {"D:\\ÄRGER", "d:\\ärger"},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(reopen_path_key(path), key) << path;
}

TEST(ReopenPathKey, ExclusionRules) {
  const ReopenExclusion data{"C:\\Data", true, "r"};
  EXPECT_TRUE(exclusion_matches_path(data, "C:\\Data"));
  EXPECT_TRUE(exclusion_matches_path(data, "c:/data/x"));
  EXPECT_TRUE(exclusion_matches_path(data, "C:\\Data\\x\\y\\"));
  EXPECT_FALSE(exclusion_matches_path(data, "C:\\Database"));
  const ReopenExclusion only{"C:\\Data\\", false, "r"};
  EXPECT_TRUE(exclusion_matches_path(only, "c:\\data"));
  EXPECT_FALSE(exclusion_matches_path(only, "C:\\Data\\x"));
  EXPECT_TRUE(exclusion_matches_path({"C:\\", true, "r"}, "C:\\Any\\Folder"));
  EXPECT_FALSE(exclusion_matches_path({"shell:Desktop", true, "r"}, "shell:Desktop\\x"));
  EXPECT_TRUE(exclusion_matches_path({"shell:Desktop", true, "r"}, "SHELL:desktop"));
  EXPECT_FALSE(exclusion_matches_path({"  ", true, "r"}, ""));
}

}  // namespace
}  // namespace vantrell
