#include "core/search/item_matcher.h"

#include <gtest/gtest.h>

#include "core/list_items/clip_item_dto.h"
#include "core/list_items/list_highlight.h"

namespace vantrell::search {
namespace {

TEST(ItemMatcher, ListItemsHighlightWithTheFuzzyMatcher) {
  ItemServices services;
  install_item_matcher(services);
  ClipRecord record;
  record.id = "r1";
  record.kind = ClipKind::TextClipItem;
  record.body_text = "中华人民共和国";
  const HighlightedText pinyin = highlight_list_item(record, *record.body_text, "zgg", services);
  EXPECT_EQ(pinyin.hits, (std::vector<HighlightHitRangeDto>{{0, 1}, {4, 5}, {6, 7}}));
  const HighlightedText none = highlight_list_item(record, *record.body_text, "qqq", services);
  EXPECT_TRUE(none.hits.empty());
  EXPECT_TRUE(services.text_matches_query("hello wor", {"", "World, hello"}));
  EXPECT_FALSE(services.text_matches_query("hello mars", {"World, hello"}));
}

}  // namespace
}  // namespace vantrell::search
