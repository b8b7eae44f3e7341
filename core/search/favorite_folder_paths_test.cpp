#include "core/search/favorite_folder_paths.h"

#include <gtest/gtest.h>

namespace vantrell::search {
namespace {

FavorRecord folder(std::string id, std::string name, std::vector<std::string> children,
                   std::optional<std::string> parent = std::nullopt, std::int32_t sub_index = 0) {
  FavorRecord f;
  f.id = std::move(id);
  f.name = std::move(name);
  f.is_folder = true;
  f.children = std::move(children);
  f.parent_id = std::move(parent);
  f.sub_index = sub_index;
  return f;
}

FavorRecord item(std::string id, std::optional<std::string> parent) {
  FavorRecord f;
  f.id = std::move(id);
  f.name = "item " + f.id;
  f.parent_id = std::move(parent);
  return f;
}

TEST(FavoriteFolderPaths, NoRowsGiveAnEmptyMap) { EXPECT_TRUE(build_favorite_folder_paths({}, {}).empty()); }

TEST(FavoriteFolderPaths, PathsFollowTheTreeBreadthFirst) {
  // A holds B and x; B holds y; y is also listed (later in the walk) by C.
  std::vector<FavorRecord> rows = {
      folder("A", "A", {"B", "x"}),
      folder("B", "B", {"y"}, "A"),
      folder("C", "C", {"y"}),
      item("x", "A"),
      item("y", "B"),
      item("orphan", "A"),  // names A but A does not list it
      item("loose", std::nullopt),
  };
  auto paths = build_favorite_folder_paths(rows, {});
  EXPECT_EQ(paths.at("A"), "");
  EXPECT_EQ(paths.at("B"), "A");
  EXPECT_EQ(paths.at("x"), "A");
  // C is walked after A's children are queued, so y is met first through C
  // (breadth first: C's children come before B's).
  EXPECT_EQ(paths.at("y"), "C");
  EXPECT_EQ(paths.at("orphan"), "");
  EXPECT_EQ(paths.at("loose"), "");
  EXPECT_EQ(paths.size(), rows.size());
}

TEST(FavoriteFolderPaths, NestedFolderJoinsNamesAndFirstReachWins) {
  std::vector<FavorRecord> rows = {
      folder("A", "Alpha", {"B"}),
      folder("B", "Beta", {"z", "ghost"}, "A"),
      item("z", "B"),
  };
  EXPECT_EQ(build_favorite_folder_paths(rows, {}).at("z"), "Alpha / Beta");
}

TEST(FavoriteFolderPaths, RootOrderThenSubIndexThenId) {
  std::vector<FavorRecord> rows = {
      folder("r1", "R1", {"shared"}, std::nullopt, 5),
      folder("r2", "R2", {"shared"}, std::nullopt, 1),
      folder("r3", "R3", {"shared"}, std::nullopt, 9),
      item("shared", "r1"),
  };
  EXPECT_EQ(build_favorite_folder_paths(rows, {}).at("shared"), "R2");  // lowest sub_index
  EXPECT_EQ(build_favorite_folder_paths(rows, std::vector<std::string>{"r3"}).at("shared"), "R3");
  EXPECT_EQ(build_favorite_folder_paths(rows, std::vector<std::string>{"missing"}).at("shared"), "R2");
}

TEST(FavoriteFolderPaths, UnreachedFolderPassesItsNameOnAndCyclesEnd) {
  std::vector<FavorRecord> rows = {
      folder("lost", "Lost", {"child"}, "gone"),
      item("child", "lost"),
      folder("c1", "C1", {"c2"}),
      folder("c2", "C2", {"c1"}, "c1"),
  };
  auto paths = build_favorite_folder_paths(rows, {});
  EXPECT_EQ(paths.at("lost"), "");
  EXPECT_EQ(paths.at("child"), "Lost");
  EXPECT_EQ(paths.at("c2"), "C1");
  EXPECT_EQ(paths.at("c1"), "");
}

TEST(FavoriteFolderPaths, LongPathsAreCutAt512Characters) {
  const std::string name(200, 'n');
  std::vector<FavorRecord> rows;
  for (int i = 0; i < 5; ++i) {
    std::vector<std::string> children = {std::string("f").append(std::to_string(i + 1))};
    rows.push_back(folder(std::string("f").append(std::to_string(i)), name, children,
                          i == 0 ? std::nullopt : std::optional<std::string>(std::string("f").append(std::to_string(i - 1)))));
  }
  rows.push_back(item("f5", "f4"));
  auto paths = build_favorite_folder_paths(rows, {});
  EXPECT_EQ(paths.at("f3").size(), 512u);
  // The deeper folder builds on the cut path and is cut again.
  EXPECT_EQ(paths.at("f5").size(), 512u);
  EXPECT_EQ(paths.at("f2"), name + " / " + name);
}

}  // namespace
}  // namespace vantrell::search
