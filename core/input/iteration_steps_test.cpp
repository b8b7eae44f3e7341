// The shared iteration steps, one table row (or a few) each.

#include "core/input/iteration_steps.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"

namespace vantrell {
namespace {

struct Rec {
  std::string id;
  std::string body;
  friend bool operator==(const Rec&, const Rec&) = default;
};

template <class T, class Step>
std::vector<T> collect(Step step) {
  std::vector<T> out;
  while (auto next = step()) out.push_back(std::move(*next));
  return out;
}

TEST(IterationStepsTest, LoadingByIdKeepsEachRequestPositionAndTheFirstOccurrence) {
  const std::vector<std::string> ids = {"a", "missing", "b", "a", "renamed"};
  const auto first = first_request_positions(ids);
  const std::function<std::optional<Rec>(const std::string&)> load = [](const std::string& id) -> std::optional<Rec> {
    if (id == "missing") return std::nullopt;
    if (id == "renamed") return Rec{"not-requested", ""};  // its id is not in the map
    return Rec{id, "body " + id};
  };
  std::size_t position = 0;
  std::vector<std::tuple<std::string, std::size_t, std::size_t>> got;
  while (auto loaded = next_loaded_clip_by_id<Rec>(ids, position, first, load)) {
    got.emplace_back(loaded->record.id, loaded->request_position, loaded->first_position);
  }
  EXPECT_EQ(got, (std::vector<std::tuple<std::string, std::size_t, std::size_t>>{
                     {"a", 0, 0}, {"b", 2, 2}, {"a", 3, 0}}));
  position = 0;
  EXPECT_EQ(next_loaded_favorite_by_id<Rec>({}, position, {}, load), std::nullopt);
}

TEST(IterationStepsTest, RichEditNodesBecomeSegments) {
  std::vector<RichEditNode> nodes(4);
  nodes[0].kind = RichEditNodeKind::Text;
  nodes[0].text = "hi";
  nodes[1].kind = RichEditNodeKind::Image;
  nodes[1].path = "C:\\i.png";
  nodes[1].text = "ignored";
  nodes[2].kind = RichEditNodeKind::Other;
  nodes[2].text = "skipped";
  nodes[3].kind = RichEditNodeKind::Placeholder;
  nodes[3].text = "[x]";
  std::size_t position = 0;
  EXPECT_EQ(collect<RichEditSegment>([&] { return next_rich_edit_segment(nodes, position); }),
            (std::vector<RichEditSegment>{{"hi", "", RichEditNodeKind::Text},
                                          {"", "C:\\i.png", RichEditNodeKind::Image},
                                          {"[x]", "", RichEditNodeKind::Placeholder}}));
}

TEST(IterationStepsTest, WindowMenuNodesSkipUndescribedWindowsAndEmptyNodes) {
  const std::function<std::optional<std::string>(std::uint64_t)> describe = [](std::uint64_t w) {
    return w == 0 ? std::nullopt : std::optional<std::string>("win" + std::to_string(w));
  };
  const std::function<std::optional<std::string>(const std::string&)> build = [](const std::string& d) {
    return d == "win2" ? std::nullopt : std::optional<std::string>("node " + d);
  };
  const std::vector<std::uint64_t> windows = {1, 0, 2, 3};
  std::size_t position = 0;
  EXPECT_EQ(collect<std::string>([&] { return next_window_menu_node(windows, position, describe, build); }),
            (std::vector<std::string>{"node win1", "node win3"}));
}

TEST(IterationStepsTest, NonBlankLinesLoseTheirCarriageReturns) {
  struct Case {
    std::string_view text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\r\n\n  \nb", {"a", "b"}},
      {"x\r\n\t\r\ny\r", {"x", "y"}},
      {"", {}},
      {"\n\n", {}},
      {" keep  \r\n", {" keep  "}},
  };
  for (const Case& c : cases) {
    std::size_t position = 0;
    EXPECT_EQ(collect<std::string>([&] { return next_non_blank_line(c.text, position); }), c.lines) << c.text;
  }
}

TEST(IterationStepsTest, FavouritesForIdsAcrossSeveralLists) {
  const std::vector<Rec> records = {{"a", "1"}, {"b", "2"}, {"a", "3"}};
  const std::vector<std::vector<std::string>> lists = {{"a", "zz"}, {}, {"b", "a"}};
  ListsPosition position;
  EXPECT_EQ(collect<Rec>([&] { return next_favorite_for_id(lists, position, records); }),
            (std::vector<Rec>{{"a", "1"}, {"b", "2"}, {"a", "1"}}));
}

TEST(IterationStepsTest, KnownFolderRootsNeedAPathThatNormalises) {
  const std::vector<KnownFolderEntry> folders = {{"desktop", "桌面"}, {"none", "x"}, {"odd", "y"}, {"docs", "文档"}};
  const std::function<std::optional<std::string>(std::string_view)> resolve = [](std::string_view id) {
    if (id == "none") return std::optional<std::string>();
    return std::optional<std::string>("C:\\Users\\tester\\" + std::string(id) + "\\");
  };
  const std::function<std::optional<std::string>(std::string_view)> normalize = [](std::string_view path) {
    if (path.find("odd") != std::string_view::npos) return std::optional<std::string>();
    return std::optional<std::string>(std::string(path.substr(0, path.size() - 1)));
  };
  std::size_t position = 0;
  EXPECT_EQ(collect<KnownFolderRoot>([&] { return next_known_folder_root(folders, position, resolve, normalize); }),
            (std::vector<KnownFolderRoot>{{"C:\\Users\\tester\\desktop", "桌面"}, {"C:\\Users\\tester\\docs", "文档"}}));
}

TEST(IterationStepsTest, MenuItemsByNameSkipMissingNamesAndEmptyItems) {
  const std::map<std::string, int, std::less<>> entries = {{"one", 1}, {"zero", 0}, {"two", 2}};
  const std::function<std::optional<std::string>(const int&)> item = [](const int& n) {
    return n == 0 ? std::nullopt : std::optional<std::string>(std::to_string(n));
  };
  const std::vector<std::string> names = {"two", "nope", "zero", "one", "TWO"};
  std::size_t position = 0;
  EXPECT_EQ(collect<std::string>([&] { return next_menu_item_by_name(names, position, entries, item); }),
            (std::vector<std::string>{"2", "1"}));
  position = 0;
  EXPECT_EQ((next_menu_item_by_name<int, std::string>(names, position, {}, item)), std::nullopt);
}

TEST(IterationStepsTest, DeviceKindOverridesTakeOnlyTheExactValues) {
  const auto overrides = json::json_from_slice(
      R"({"p1":"phone","p2":"laptop","p3":"desktop","p4":"auto","p5":"Phone","p6":3,"p7":"laptop "})");
  ASSERT_TRUE(overrides);
  std::size_t position = 0;
  EXPECT_EQ((collect<std::pair<std::string, std::uint8_t>>(
                [&] { return next_device_kind_override(*overrides, position); })),
            (std::vector<std::pair<std::string, std::uint8_t>>{{"p1", 3}, {"p2", 2}, {"p3", 1}}));
  position = 0;
  EXPECT_EQ(next_device_kind_override(json::Value("phone"), position), std::nullopt);
}

TEST(IterationStepsTest, PathComponentsAreLowerCasedWithoutPrefixRootOrDots) {
  struct Case {
    std::string_view path;
    std::vector<std::string> components;
  };
  const Case cases[] = {
      {"C:\\Users\\Tester\\..\\Pics\\.\\A.PNG", {"users", "tester", "pics", "a.png"}},
      {"\\\\Server\\Share\\Dir\\File.TXT", {"dir", "file.txt"}},
      {"\\\\?\\D:\\X/Y", {"x", "y"}},
      {"rel\\Path", {"rel", "path"}},
      {"\\Root", {"root"}},
      {"C:", {}},
  };
  for (const Case& c : cases) {
    std::size_t position = 0;
    EXPECT_EQ(collect<std::string>([&] { return next_lower_path_component(c.path, position); }), c.components)
        << c.path;
  }
}

TEST(IterationStepsTest, RowShortcutSlotsResolveByTheirFoldedNames) {
  RowShortcutOffers<std::string> with_link{"open:https://x", "simulate", {"pin", "type"}};
  RowShortcutOffers<std::string> bare{std::nullopt, std::nullopt, {"pin"}};
  struct Case {
    std::vector<std::string> names;
    RowShortcutOffers<std::string> row;
    std::vector<std::pair<std::string, std::size_t>> actions;
  };
  const std::vector<Case> cases = {
      {{" Open ", "SIMULATE"}, with_link, {{"open:https://x", 0}, {"simulate", 1}}},
      {{"OPEN", "none"}, bare, {}},
      {{"", "anything"}, with_link, {{"pin", 0}, {"type", 1}}},
      {{"none", "other"}, bare, {}},
      {{"simulate", "x"}, bare, {}},
  };
  for (const Case& c : cases) {
    std::size_t position = 0;
    EXPECT_EQ((collect<std::pair<std::string, std::size_t>>(
                  [&] { return next_row_shortcut_action<std::string>(c.names, position, c.row, fold_slot_name); })),
              c.actions);
  }
}

TEST(IterationStepsTest, MatchingPairsComeFromBothListsInOrder) {
  const std::vector<std::pair<std::string, std::string>> first = {{"a", "1"}, {"b", "2"}};
  const std::vector<std::pair<std::string, std::string>> second = {{"b", "2"}, {"B", "2"}};
  std::size_t position = 0;
  EXPECT_EQ((collect<std::pair<std::string, std::string>>(
                [&] { return next_matching_pair(first, second, position, "b", "2"); })),
            (std::vector<std::pair<std::string, std::string>>{{"b", "2"}, {"b", "2"}}));
  EXPECT_EQ(position, 4u);
}

}  // namespace
}  // namespace vantrell
