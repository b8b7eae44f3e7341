#include "ui/filters/category_tabs.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell::ui {
namespace {

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }

std::vector<std::string> ids(const std::vector<CategoryTab>& tabs) {
  std::vector<std::string> out;
  for (const auto& t : tabs) out.push_back(t.id);
  return out;
}

TEST(CategoryKinds, KeyWinsOverBitsAndUnknownFallsToAll) {
  EXPECT_EQ(resolve_category_kind(" TEXT ", 64).key, "text");
  EXPECT_EQ(resolve_category_kind("word", 3).key, "all");
  EXPECT_EQ(resolve_category_kind("word", 128).key, "url");
  EXPECT_EQ(category_tab_label(0, "", 2), "Default");
  EXPECT_EQ(category_tab_label(1, "", 1), "文本");
  EXPECT_EQ(category_tab_label(8, "", 2), "Pinned");
  EXPECT_EQ(category_tab_label(9, " x ", 2), " x ");
  EXPECT_EQ(category_tab_icon("Text", 32), "text");
  EXPECT_EQ(category_tab_icon("url", 1), "link");
  EXPECT_EQ(preview_fixture_type("star"), "top");
}

TEST(CategoryTabs, DefaultsWhenEveryRecordIsPinned) {
  auto tabs = build_category_tabs(parse(R"([{"id":"a","type":"STAR"},{"id":"b","type":"text","starType":1}])"), false, 2);
  EXPECT_EQ(ids(tabs), (std::vector<std::string>{"all", "text", "richtext", "image", "file", "url"}));
  EXPECT_EQ(tabs[0].label, "Default");
  EXPECT_EQ(*tabs[1].filter.find("starType")->as_i64(), 0);
}

TEST(CategoryTabs, DuplicatesIdsLabelsAndPinnedTab) {
  auto tabs = build_category_tabs(parse(R"([
    {"type":"text"},{"type":"text"},
    {"id":" k ","type":"Text","itemType":4,"displayName":" Mine "},
    {"id":"k","type":"url"}])"),
                                  true, 2);
  EXPECT_EQ(ids(tabs), (std::vector<std::string>{"text", "top", "text#1", "id:k"}));
  EXPECT_EQ(tabs[3].label, " Mine ");
  EXPECT_EQ(tabs[3].kind, "Text");
  EXPECT_EQ(tabs[3].icon, "image");
  EXPECT_EQ(*tabs[0].filter.find("starType")->as_i64(), 2);
  EXPECT_EQ(tabs[1].label, "Pinned");
  EXPECT_EQ(*tabs[1].filter.find("displayName")->as_string(), "置顶");
}

TEST(CategoryTabs, PinnedTabGoesAfterAll) {
  auto tabs = build_category_tabs(json::Value(), true, 1);
  EXPECT_EQ(tabs[1].id, "top");
  EXPECT_EQ(tabs[1].label, "置顶");
}

TEST(HistoryListParams, CapsAndBlanks) {
  ClipListQuery query;
  query.type = " Text";
  query.time.create_time_filter_start = "   ";
  query.time.create_time_filter_end = " 2024-01-02 ";
  query.time.sort_type = -1;
  auto params = build_history_list_params(query, " q ", std::uint64_t{1} << 40, 0, "s1");
  EXPECT_EQ(json::json_to_vec(params),
            R"({"type":" Text","filterItem":null,"processFilter":null,"query":" q ","skip":2147483647,"take":100,)"
            R"("sortType":-1,"usageFilter":0,"createTimeFilter":0,"createTimeFilterStart":null,)"
            R"("createTimeFilterEnd":"2024-01-02","createTimeFilterDate":null,"webSessionId":"s1"})");
  EXPECT_EQ(*build_history_list_params(query, "", 0, 800, "").find("take")->as_i64(), 500);
}

}  // namespace
}  // namespace vantrell::ui
