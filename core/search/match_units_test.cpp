#include "core/search/match_units.h"

#include <gtest/gtest.h>

#include "core/base/text.h"

namespace vantrell::search {
namespace {

using P = std::vector<std::uint32_t>;

std::u16string u(std::string_view s) { return text::utf8_to_utf16(s); }

TEST(MatchUnits, BuildSkipsBlanksAndKeepsPositions) {
  const auto units = build_match_units(u("A 中b"));
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[0].view(), u"a");
  EXPECT_EQ(units[0].position, 0u);
  EXPECT_EQ(units[1].view(), u"zhong");
  EXPECT_EQ(units[1].position, 2u);
  EXPECT_EQ(units[2].view(), u"b");
  EXPECT_EQ(units[2].position, 3u);
  EXPECT_EQ(build_match_units(u("和"))[0].view(), u"huo");
  EXPECT_EQ(build_match_units(u("行"))[0].view(), u"xing");
  // Full lower-case mapping: İ is i and a combining dot.
  EXPECT_EQ(build_match_units(u("İ"))[0].view(), u"i\u0307");
  EXPECT_EQ(strip_whitespace("a \t中\u3000b"), "a中b");
}

TEST(MatchUnits, ChainAndSubsequence) {
  const auto people = build_match_units(u("中国人"));
  EXPECT_EQ(match_unit_chain(people, u"zgr"), (UnitSpan{0, 3}));
  EXPECT_EQ(match_unit_chain(people, u"zhongguo"), (UnitSpan{0, 2}));
  EXPECT_EQ(match_unit_chain(people, u""), std::nullopt);
  const auto nation = build_match_units(u("中华人民共和国"));
  EXPECT_EQ(match_unit_chain(nation, u"zhrmghg"), std::nullopt);
  EXPECT_EQ(fuzzy_subsequence_match(nation, u"zhrmghg"), (P{0, 2, 3, 4, 5, 6}));
  EXPECT_EQ(fuzzy_subsequence_match(nation, u"zgg"), (P{0, 4, 6}));
  // Five skipped units in a row break the path.
  const auto gap = build_match_units(u("中abcde国"));
  EXPECT_EQ(fuzzy_subsequence_match(gap, u"zg"), std::nullopt);
  EXPECT_EQ(fuzzy_subsequence_match(build_match_units(u("中abcd国")), u"zg"), (P{0, 5}));
  // An ideograph in the query never meets a unit that holds the syllable.
  EXPECT_EQ(fuzzy_subsequence_match(build_match_units(u("中abcdef")), u"中f"), std::nullopt);
  // The text form answers positions, the list form indexes.
  EXPECT_EQ(fuzzy_subsequence_positions(u("中 华人民共和国"), u"zgg"), (P{0, 5, 7}));
  EXPECT_EQ(match_unit_chain_in(u("x 中国人"), u"zgr"), (UnitSpan{2, 3}));
  EXPECT_TRUE(units_may_spell(u("中 华人"), u"zhhr"));
  EXPECT_FALSE(units_may_spell(u("中华人"), u"rz"));
}

TEST(MatchUnits, NearSequence) {
  EXPECT_EQ(match_near_sequence("中文abc", "中a"), (P{0, 2}));
  EXPECT_EQ(match_near_sequence("中文abc", "中c"), (P{0, 4}));
  EXPECT_EQ(match_near_sequence("中文abcdef", "中f"), std::nullopt);
  EXPECT_EQ(match_near_sequence("中文ABC", "中B"), (P{0, 3}));
  EXPECT_EQ(match_near_sequence("", "中"), std::nullopt);
  EXPECT_EQ(match_near_sequence(std::string(64, 'x') + "中a", "中a"), (P{64, 65}));
  EXPECT_EQ(match_near_sequence(std::string(65, 'x') + "中a", "中a"), std::nullopt);
  // Each position keeps its smallest predecessor; the smallest end wins.
  EXPECT_EQ(match_near_sequence("中中a", "中a"), (P{0, 2}));
  EXPECT_EQ(match_near_sequence("中x中xxxa", "中中a"), (P{0, 2, 6}));
}

}  // namespace
}  // namespace vantrell::search
