#include "core/reopen/reopen_history.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

using Paths = std::vector<std::string>;

TEST(ReopenHistoryLists, CompareByKeyAndKeepTheirOwnSpelling) {
  EXPECT_EQ(filter_excluded_paths({"C:\\A", "c:\\a\\", "C:\\B"}, {"C:\\a"}, 5), Paths{"C:\\B"});
  EXPECT_EQ(filter_excluded_paths({"C:\\A", "D:\\", "C:\\B"}, {}, 2), (Paths{"C:\\A", "D:\\"}));
  EXPECT_TRUE(filter_excluded_paths({"C:\\A"}, {}, 0).empty());
  // Blank texts never take part; repeats stay.
  EXPECT_EQ(paths_not_in({"", "C:\\X", "c:/x/", "C:\\Y"}, {"", "C:\\Y"}), (Paths{"C:\\X", "c:/x/"}));
}

TEST(ReopenHistoryLists, FirstUnopenedPathSkipsOpenFolders) {
  EXPECT_EQ(first_unopened_path({"", "C:\\A", "C:\\B"}, {"c:\\a\\"}), "C:\\B");
  EXPECT_EQ(first_unopened_path({"", "C:\\A"}, {}), "C:\\A");
  EXPECT_FALSE(first_unopened_path({"C:\\A"}, {"C:\\A"}));
  EXPECT_FALSE(first_unopened_path({}, {}));
}

}  // namespace
}  // namespace vantrell
