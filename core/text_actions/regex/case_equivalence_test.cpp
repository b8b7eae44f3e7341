#include "core/text_actions/regex/case_equivalence.h"

#include <gtest/gtest.h>

namespace vantrell::text_actions {
namespace {

TEST(CaseEquivalenceTest, TableEntries) {
  const auto& table = case_equivalence_table();
  EXPECT_EQ(table.at(0x6B), (std::vector<char32_t>{0x6B, 0x4B, 0x212A}));
  EXPECT_EQ(table.at(0xE5), (std::vector<char32_t>{0xE5, 0xC5, 0x212B}));
  EXPECT_EQ(table.at(0xDF), (std::vector<char32_t>{0xDF, 0x1E9E}));
  EXPECT_EQ(table.at(0x69), (std::vector<char32_t>{0x69, 0x49}));
  for (const auto& [key, list] : table) {
    EXPECT_LE(key, 0xFFFFu);
    for (const char32_t member : list) {
      EXPECT_NE(member, 0x130u);
      EXPECT_NE(member, 0x131u);
    }
  }
}

TEST(CaseEquivalenceTest, ExpandsOneCharacter) {
  struct Case {
    char32_t c;
    bool culture_invariant;
    const char* expected;
  };
  const Case cases[] = {
      {U'k', false, "(?-i:[\\x{6b}\\x{4b}\\x{212a}])"},
      {U'K', false, "(?-i:[\\x{6b}\\x{4b}\\x{212a}])"},
      {0x212A, false, "(?-i:[\\x{6b}\\x{4b}\\x{212a}])"},
      {U'I', false, "(?-i:[\\x{49}\\x{69}\\x{130}])"},
      {U'i', false, "(?-i:[\\x{49}\\x{69}\\x{130}])"},
      {0x130, false, "(?-i:[\\x{49}\\x{69}\\x{130}])"},
      {U'I', true, "(?-i:[\\x{69}\\x{49}])"},
      {0x130, true, "(?-i:[\\x{130}])"},
      {0x131, false, "(?-i:[\\x{131}])"},
      {0x131, true, "(?-i:[\\x{131}])"},
      {U'1', false, "(?-i:[\\x{31}])"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expand_char_cases(c.c, c.culture_invariant), c.expected) << static_cast<unsigned>(c.c);
  }
}

TEST(CaseEquivalenceTest, BuildsEcmaScriptClasses) {
  struct Case {
    const char* items;
    bool negated;
    bool ignore_case;
    bool culture_invariant;
    const char* expected;
  };
  const Case cases[] = {
      {"\\x{61}-\\x{63}", false, true, false, "[\\x{61}-\\x{63}\\x{61}\\x{41}\\x{62}\\x{42}\\x{63}\\x{43}]"},
      {"\\x{68}-\\x{6a}", false, true, false,
       "[\\x{68}-\\x{6a}\\x{68}\\x{48}\\x{69}\\x{49}\\x{6a}\\x{4a}\\x{49}\\x{69}\\x{130}]"},
      {"\\x{68}-\\x{6a}", false, true, true, "[\\x{68}-\\x{6a}\\x{68}\\x{48}\\x{69}\\x{49}\\x{6a}\\x{4a}]"},
      {"\\x{61}", true, true, false, "[^\\x{61}\\x{61}\\x{41}]"},  // negation after expansion
      {"[0-9]", false, true, false, "[[0-9]]"},                    // digits gain nothing
      {"\\x{6b}-\\x{7a}", false, false, false, "[\\x{6b}-\\x{7a}]"},  // verbatim without ignore case
      {"\\p{Lu}", false, false, false, "[\\p{Lu}]"},
      {"", true, false, false, "[\\s\\S]"},
      {"", true, true, false, "[\\s\\S]"},
  };
  for (const Case& c : cases) {
    const auto result = build_ecmascript_class(c.items, c.negated, c.ignore_case, c.culture_invariant);
    ASSERT_TRUE(result.has_value()) << c.items << ": " << result.error();
    EXPECT_EQ(*result, c.expected) << c.items;
  }
  const auto empty = build_ecmascript_class("", false, true, false);
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error(), "正则字符类无效，已停止替换。");
}

TEST(CaseEquivalenceTest, ResolvesPropertiesAndBlocksWhenCaseInsensitive) {
  // Greek capitals pull in their small letters.
  const auto greek = build_ecmascript_class("\\p{Lu}", false, true, true);
  ASSERT_TRUE(greek.has_value()) << greek.error();
  EXPECT_NE(greek->find("\\x{3b1}"), std::string::npos);
  const auto block = build_ecmascript_class("\\p{IsBasicLatin}", false, true, true);
  ASSERT_TRUE(block.has_value()) << block.error();
  EXPECT_NE(block->find("\\x{212a}"), std::string::npos);  // the Kelvin sign is a case form of k
  const auto unknown = build_ecmascript_class("\\p{IsNoSuchBlock}", false, true, false);
  ASSERT_FALSE(unknown.has_value());
  EXPECT_TRUE(unknown.error().ends_with("已停止替换。"));
}

TEST(CaseEquivalenceTest, ComparesTextsIgnoringCase) {
  EXPECT_TRUE(strings_equal_ignoring_case("İstanbul", "istanbul", false));
  EXPECT_FALSE(strings_equal_ignoring_case("İstanbul", "istanbul", true));
  EXPECT_TRUE(strings_equal_ignoring_case("ISTANBUL", "istanbul", true));
  EXPECT_FALSE(strings_equal_ignoring_case("ı", "i", false));  // dotless i equals only itself
  EXPECT_TRUE(strings_equal_ignoring_case("ı", "ı", false));
  EXPECT_TRUE(strings_equal_ignoring_case("\u212A", "k", false));
  EXPECT_FALSE(strings_equal_ignoring_case("ab", "abc", false));
  EXPECT_FALSE(strings_equal_ignoring_case("abc", "AB", false));
  EXPECT_TRUE(strings_equal_ignoring_case("", "", false));
}

}  // namespace
}  // namespace vantrell::text_actions
