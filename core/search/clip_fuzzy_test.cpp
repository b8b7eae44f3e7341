#include "core/search/clip_fuzzy.h"

#include <gtest/gtest.h>

namespace vantrell::search {
namespace {

struct ScoreCase {
  const char* text;
  const char* query;
  std::uint32_t score;
};

TEST(FuzzyScore, TiersAndEdgeCases) {
  const ScoreCase cases[] = {
      {"Hello World", "hello", 100},
      {"Say hello", "hello", 67},
      {"Hello World", "hw", 55},
      {"Hello World", "hewo", 55},
      {"Hello", "hlo", 0},
      {"中国人", "zgr", 50},
      {"中国", "zhongguo", 50},
      {"中国", "中", 100},
      {"行人", "hangren", 50},
      {"中华人民共和国", "zgg", 20},
      {"中文abc", "中a", 25},
      {"ＡＢＣ", "abc", 100},
      {"ß", "s", 100},
      {"", "abc", 0},
      {"abc", "", 0},
      {"abc", "   ", 0},
      {"   ", "a", 0},
      {"ab", "abc", 0},
      {"Hello World", "  hello  ", 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fuzzy_score(c.text, c.query), c.score) << c.text << " / " << c.query;
  }
  // Only the first occurrence's position counts: at the very end still 51+.
  EXPECT_EQ(fuzzy_score(std::string(57, 'x') + "hi", "hi"), 80u - (30u * 57u) / 59u);
  EXPECT_EQ(fuzzy_score(std::string(100000, 'x') + "hi", "hi"), 51u);
}

TEST(FuzzyMatchText, MatchesWhatScoresAndBlankRules) {
  struct Case {
    const char* text;
    const char* query;
    bool match;
  };
  const Case cases[] = {
      {"Hello World", "world", true}, {"Hello", "hlo", false},    {"anything", "", true},
      {"anything", "  ", true},       {"", "a", false},           {"   ", "a", false},
      {"中国人", "zhong国", true},    {"中国人", "zgx", false},   {"中华人民共和国", "zhrmghg", true},
      {"Win10 Pro", "wp", true},      {"ＡＢＣ", "b", true},      {"中文abcdef", "中f", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fuzzy_match_text(c.text, c.query), c.match) << c.text << " / " << c.query;
  }
}

TEST(TextMatchesQuery, TermsApostrophesAndBlankTexts) {
  using V = std::vector<std::string>;
  EXPECT_TRUE(text_matches_query("foo bar", V{"bar then foo"}));
  EXPECT_FALSE(text_matches_query("foo bar", V{"foo", "bar"}));
  EXPECT_TRUE(text_matches_query("xi'an", V{"xian city"}));
  EXPECT_TRUE(text_matches_query("'''", V{"", "x"}));
  EXPECT_FALSE(text_matches_query("'''", V{"", "  "}));
  EXPECT_TRUE(text_matches_query("  ", V{}));
  EXPECT_FALSE(text_matches_query("a", V{}));
  EXPECT_TRUE(text_matches_query("zg ren", V{"中国人"}));
  // Tabs do not split terms.
  EXPECT_FALSE(text_matches_query("foo\tbar", V{"foo bar"}));
  // A blank text is skipped, also when the query would match its blanks.
  EXPECT_FALSE(text_matches_query("x", V{"   "}));
}

TEST(PrepareFuzzyQuery, TrimsNormalisesAndRepairsLatin1) {
  EXPECT_EQ(prepare_fuzzy_query("  Ｈｅｌｌｏ  "), "Hello");
  EXPECT_EQ(prepare_fuzzy_query("   "), "");
  // The UTF-8 bytes of 中文 read as Latin-1 characters.
  EXPECT_EQ(prepare_fuzzy_query("\xC3\xA4\xC2\xB8\xC2\xAD\xC3\xA6\xC2\x96\xC2\x87"), "中文");
  // Latin-1 whose bytes are not UTF-8, or decode without CJK, stays.
  EXPECT_EQ(prepare_fuzzy_query("caf\xC3\xA9"), "café");
  EXPECT_EQ(prepare_fuzzy_query("\xC3\x83\xC2\xA9"), "Ã©");
}

TEST(IndexOfIgnoreCase, FoldsUnitsAndCountsUtf16) {
  EXPECT_EQ(index_of_ignore_case("abc", ""), 0u);
  EXPECT_EQ(index_of_ignore_case("😀Hello", "hello"), 2u);
  EXPECT_EQ(index_of_ignore_case("ab", "abc"), std::nullopt);
  // ß folds to a single S.
  EXPECT_EQ(index_of_ignore_case("straße", "STRASE"), 0u);
  EXPECT_EQ(index_of_ignore_case("straße", "strasse"), std::nullopt);
  EXPECT_EQ(index_of_ignore_case("ıx", "IX"), 0u);
  EXPECT_TRUE(contains_cjk("a㐀"));
  EXPECT_FALSE(contains_cjk("ＡＢＣ"));
}

}  // namespace
}  // namespace vantrell::search
