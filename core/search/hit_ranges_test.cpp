#include "core/search/hit_ranges.h"

#include <gtest/gtest.h>

namespace vantrell::search {
namespace {

TEST(HitRanges, TiersMappedBackToTheSource) {
  struct Case {
    const char* text;
    const char* query;
    std::optional<HitRanges> ranges;
  };
  const Case cases[] = {
      {"Hello World", "world", HitRanges{{6, 11}}},
      {"Hello World", "hw", HitRanges{{0, 1}, {6, 7}}},
      {"Hello World", "hewo", HitRanges{{0, 2}, {6, 8}}},
      {"Say hello", "hello", HitRanges{{4, 9}}},
      {"ab ab", "b", HitRanges{{1, 2}}},
      {"ＡＢＣ", "b", HitRanges{{1, 2}}},
      {"ﬁle", "file", HitRanges{{0, 3}}},
      {"中国人", "zgr", HitRanges{{0, 3}}},
      {"中华人民共和国", "zgg", HitRanges{{0, 1}, {4, 5}, {6, 7}}},
      {"中文abc", "中c", HitRanges{{0, 1}, {4, 5}}},
      {"行人", "hangren", std::nullopt},
      {"", "a", std::nullopt},
      {"abc", "  ", std::nullopt},
      {"abc", "xyz", std::nullopt},
      // A base letter and a combining accent compose in the normal form;
      // the hit cannot be aligned back and is dropped.
      {"e\u0301x", "\u00e9", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fuzzy_hit_ranges(c.text, c.query), c.ranges) << c.text << " / " << c.query;
  }
}

TEST(HitRanges, MergeSortsAndJoinsTouchingRanges) {
  EXPECT_EQ(merge_hit_ranges({{3, 4}, {0, 1}, {1, 2}}), (HitRanges{{0, 2}, {3, 4}}));
  EXPECT_EQ(merge_hit_ranges({{0, 5}, {1, 2}}), (HitRanges{{0, 5}}));
  EXPECT_EQ(merge_hit_ranges({{2, 3}}), (HitRanges{{2, 3}}));
}

TEST(HitRanges, MapRangeToSource) {
  EXPECT_EQ(map_range_to_source(u"ab", u"ab", 0, 3), std::nullopt);
  EXPECT_EQ(map_range_to_source(u"ab", u"ab", 1, 1), std::nullopt);
  // Character by character through a ligature: 'i' of "fi" maps to its unit.
  EXPECT_EQ(map_range_to_source(u"\uFB01le", u"file", 1, 3), (HighlightHitRangeDto{0, 2}));
  EXPECT_EQ(map_ranges_to_source(u"x", u"x", true, {}), std::nullopt);
}

}  // namespace
}  // namespace vantrell::search
