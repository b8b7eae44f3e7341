#include "core/text_actions/regex/engine_class.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/text_actions/regex/pattern_translation.h"

namespace vantrell::text_actions {
namespace {

CodePointSet read_all(std::string_view text) {
  std::size_t pos = 0;
  auto set = read_engine_class(text, pos);
  EXPECT_TRUE(set.has_value()) << text << ": " << (set ? "" : set.error());
  if (!set) return {};
  EXPECT_EQ(pos, text.size()) << text;
  return *set;
}

bool contains(const CodePointSet& set, char32_t c) {
  return std::any_of(set.begin(), set.end(), [c](const CodePointRange& r) { return r.first <= c && c <= r.last; });
}

TEST(EngineClassTest, ResolvesTranslatedClasses) {
  // The translation's own output reads back as the set it means.
  const auto translated = translate_pattern("[a-z-[aeiou]]", 0);
  ASSERT_TRUE(translated.has_value());
  EXPECT_EQ(read_all(*translated),
            (CodePointSet{{U'b', U'd'}, {U'f', U'h'}, {U'j', U'n'}, {U'p', U't'}, {U'v', U'z'}}));
  const auto ecma = translate_pattern("[a-z-[aeiou]]", regex_option::ECMAScript);
  ASSERT_TRUE(ecma.has_value());
  EXPECT_EQ(read_all(std::string_view(*ecma).substr(5, ecma->size() - 6)), read_all(*translated));

  EXPECT_EQ(read_all("[[^\\x{61}-\\x{63}]]"), (CodePointSet{{0, U'a' - 1}, {U'd', 0x10FFFF}}));
  EXPECT_EQ(read_all("[\\s\\S]"), (CodePointSet{{0, 0x10FFFF}}));
  EXPECT_EQ(read_all("[A-Za-z0-9_\\x{130}]"),
            (CodePointSet{{U'0', U'9'}, {U'A', U'Z'}, {U'_', U'_'}, {U'a', U'z'}, {0x130, 0x130}}));
  EXPECT_EQ(read_all("[\\x{2d}a-]"), (CodePointSet{{U'-', U'-'}, {U'a', U'a'}}));

  const CodePointSet word = read_all("[\\w]");
  EXPECT_TRUE(contains(word, U'中'));
  EXPECT_TRUE(contains(word, 0x0301));  // combining mark
  EXPECT_TRUE(contains(word, 0x200D));  // joiner
  EXPECT_FALSE(contains(word, U'-'));
  EXPECT_TRUE(contains(read_all("[\\d]"), 0x0660));
  EXPECT_TRUE(contains(read_all("[\\s]"), 0x3000));
  EXPECT_TRUE(contains(read_all("[\\p{Lu}]"), U'A'));
  EXPECT_FALSE(contains(read_all("[\\P{L}]"), U'a'));
  EXPECT_TRUE(contains(read_all("[\\p{IsGreek}]"), 0x03B1));
  EXPECT_TRUE(contains(read_all("[\\p{IsBasicLatin}]"), 0x7F));
  EXPECT_TRUE(read_all("[[a]--[a]]").empty());
}

TEST(EngineClassTest, RefusesBrokenClasses) {
  const std::string deep = std::string(300, '[') + "a" + std::string(300, ']');
  for (const std::string& bad : {std::string("[a"), std::string("[\\x{110000}]"), std::string("[z-a]"),
                                 std::string("[\\p{Nope}]"), std::string("[\\p{IsNoSuchBlock}]"),
                                 std::string("[\\q]"), std::string("[\\x{}]"), deep}) {
    std::size_t pos = 0;
    const auto set = read_engine_class(bad, pos);
    ASSERT_FALSE(set.has_value()) << bad;
    EXPECT_TRUE(set.error().ends_with("已停止替换。")) << set.error();
  }
}

TEST(EngineClassTest, PrintsFlatClasses) {
  EXPECT_EQ(print_flat_class({{U'a', U'c'}, {U'x', U'x'}, {0x130, 0x130}}), "[\\x{61}-\\x{63}\\x{78}\\x{130}]");
  EXPECT_EQ(print_flat_class({}), "[^\\x{0}-\\x{10ffff}]");
}

}  // namespace
}  // namespace vantrell::text_actions
