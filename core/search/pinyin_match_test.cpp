#include "core/search/pinyin_match.h"

#include <gtest/gtest.h>

#include "core/base/text.h"

namespace vantrell::search {
namespace {

TEST(PinyinKey, TokensOfRunsAndIdeographs) {
  EXPECT_EQ(build_pinyin_key("Hi, 中国!"), "hi, zhong|中 guo|国 !");
  EXPECT_EQ(build_pinyin_key("行"), "xing|heng|hang|行");
  EXPECT_EQ(build_pinyin_key("   "), "");
  EXPECT_EQ(build_pinyin_key(" a  b\tc "), "a b\tc");
  EXPECT_EQ(initials_key("Xi'an Hu"), "xianhu");
}

TEST(MatchPinyin, SyllablesInitialsMixesAndGiveBack) {
  struct Case {
    const char* text;
    const char* query;
    bool match;
  };
  const Case cases[] = {
      {"中国人", "zgr", true},     {"中国人", "zhongguoren", true}, {"中国人", "zhongg", true},
      {"中国人", "zhong国", true}, {"中国人", "guoren", true},      {"中国人", "zgx", false},
      {"中国人", "zhong guo", false}, {"行人", "hangren", true},    {"行人", "xingren", true},
      {"行人", "hr", true},        {"相公", "xiangong", true},      {"天安门", "tianmen", true},
      {"中国人", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(match_pinyin(build_pinyin_key(c.text), c.query), c.match) << c.text << " / " << c.query;
  }
}

TEST(MatchPinyin, SeesOnlyTheFirstThirtyTokens) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "x ";
  EXPECT_FALSE(match_pinyin(build_pinyin_key(text + "中国"), "zg"));
  EXPECT_TRUE(match_pinyin(build_pinyin_key(text.substr(2) + "中国"), "zhong"));
  const PinyinKey cut = build_pinyin_key_units(text::utf8_to_utf16(text + "中国"));
  EXPECT_EQ(cut.count, kMaxPinyinTokens);
  EXPECT_FALSE(match_pinyin_key(cut, u"zg"));
}

TEST(WordInitials, PrefixesOfConsecutiveWords) {
  using P = std::vector<std::uint32_t>;
  EXPECT_EQ(match_word_initials("Hello World", "hw"), (P{0, 6}));
  EXPECT_EQ(match_word_initials("Hello World", "hewo"), (P{0, 1, 6, 7}));
  EXPECT_EQ(match_word_initials("Hello World", "ho"), std::nullopt);
  EXPECT_EQ(match_word_initials("Win10 Pro", "wp"), (P{0, 6}));
  EXPECT_EQ(match_word_initials("a b c", "abcd"), std::nullopt);
  EXPECT_EQ(match_word_initials("ab ba cab", "abc"), std::nullopt);
  EXPECT_EQ(match_word_initials("", "a"), std::nullopt);
  EXPECT_EQ(match_word_initials("Hello", ""), std::nullopt);
  // Accented letters and ideographs separate words.
  EXPECT_EQ(match_word_initials("caféx中yz", "xy"), (P{4, 6}));
  EXPECT_EQ(ascii_word_runs(u"ab, c1"), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 2}, {4, 2}}));
}

}  // namespace
}  // namespace vantrell::search
