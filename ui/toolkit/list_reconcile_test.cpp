#include "ui/toolkit/list_reconcile.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"

namespace vantrell::ui {
namespace {

using Keys = std::vector<std::string>;
using Splices = std::vector<ListSplice>;

TEST(ListReconcile, SplicesForEachShapeOfReload) {
  struct Case {
    Keys old_keys, new_keys;
    Splices want;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, {"a", "b", "c"}, {}},
      {{}, {"a", "b"}, {{0, 0, 2}}},
      {{"a", "b"}, {}, {{0, 2, 0}}},
      {{"a", "b", "c", "d"}, {"b", "c", "d", "a"}, {{0, 1, 0}, {4, 4, 1}}},
      {{"a", "b"}, {"x", "a", "b"}, {{0, 0, 1}}},
      {{"a", "b", "c"}, {"a", "c"}, {{1, 2, 0}}},
      {{"a", "b"}, {"x", "y"}, {{0, 2, 2}}},
      {{"a", "a", "b", "c"}, {"a", "x", "c"}, {{1, 3, 1}}},  // duplicates: one splice
      {{"a", "b", "c"}, {"a", "b", "b", "c"}, {{2, 2, 1}}},
      {{"a"}, {"a", "a"}, {{1, 1, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(list_splices(c.old_keys, c.new_keys), c.want);
}

TEST(ListReconcile, AnchorStaysOnItsRow) {
  ListState list(3);
  list.scroll_to({1, 5});
  reconcile_list(list, Keys{"a", "b", "c"}, Keys{"x", "y", "a", "b", "c"});
  EXPECT_EQ(list.item_count(), 5u);
  EXPECT_EQ(list.logical_scroll_top(), (ListOffset{3, 5}));
  // The anchor row removed: it moves to the start of the replaced range.
  reconcile_list(list, Keys{"x", "y", "a", "b", "c"}, Keys{"x", "y", "a", "c"});
  EXPECT_EQ(list.logical_scroll_top(), (ListOffset{3, 0}));
  // A row count that disagrees with the old keys: start over.
  reconcile_list(list, Keys{"x"}, Keys{"p", "q"});
  EXPECT_EQ(list.item_count(), 2u);
  EXPECT_EQ(list.logical_scroll_top(), (ListOffset{0, 0}));
}

TEST(ListReconcile, DeltaChangeIds) {
  auto ids = [](std::string_view text, std::string_view key = "items") {
    return delta_change_ids(*json::json_from_slice(text), key);
  };
  EXPECT_FALSE(ids(R"({"op":"reload","items":[],"ids":[]})"));
  EXPECT_FALSE(ids(R"({"op":"delta","items":[]})"));
  EXPECT_FALSE(ids(R"([1])"));
  EXPECT_FALSE(ids(R"({"op":"delta","items":[5],"ids":[]})"));
  EXPECT_FALSE(ids(R"({"op":"delta","items":[{"id":5}],"ids":[]})"));
  auto both = ids(R"({"op":"delta","items":[{"id":"a"},{"id":"b"}],"ids":["b","c"]})");
  ASSERT_TRUE(both);
  EXPECT_EQ(*both, (std::set<std::string>{"a", "b", "c"}));
  EXPECT_EQ(*ids(R"({"op":"delta","upsertIds":["u"],"ids":[]})", "upsertIds"), (std::set<std::string>{"u"}));
}

}  // namespace
}  // namespace vantrell::ui
