#include "core/text_actions/regex/engine_class.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/text.h"
#include "core/patterns/pattern.h"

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

namespace vantrell::text_actions {
namespace {

// PCRE2's spelling of a shorthand set must mean exactly that set: every
// maximal run of matching code points, over all of Unicode, is one of the
// set's ranges.
TEST(EngineClassTest, ShorthandSpellingsMeanTheSameSetInPcre2) {
  std::string all;
  std::vector<std::pair<std::size_t, char32_t>> starts;  // byte offset -> code point
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    starts.emplace_back(all.size(), c);
    text::append_utf8(all, c);
  }
  const auto code_point_at = [&](std::size_t offset) {
    return std::lower_bound(starts.begin(), starts.end(), std::pair<std::size_t, char32_t>{offset, 0})->second;
  };
  for (const char* shorthand : {"[\\w]", "[\\d]", "[\\s]", "[\\W]", "[\\D]", "[\\S]"}) {
    std::size_t pos = 0;
    const CodePointSet set = *read_engine_class(shorthand, pos);
    const auto spelling = print_shorthand_class(set);
    ASSERT_TRUE(spelling) << shorthand;
    PatternOptions options;
    options.jit = true;
    const Pattern pattern = *Pattern::compile(*spelling + "+", options);
    CodePointSet found;
    ASSERT_TRUE(pattern.for_each_match(all, [&](const PatternMatch& m) {
      const char32_t first = code_point_at(m.whole().start);
      const char32_t next = m.whole().end >= all.size() ? 0x110000 : code_point_at(m.whole().end);
      const char32_t last = next == 0xE000 ? 0xD7FF : next - 1;
      // Runs split only by the surrogate gap are one range of the set.
      if (!found.empty() && found.back().last == 0xD7FF && first == 0xE000) {
        found.back().last = last;
      } else {
        found.push_back({first, last});
      }
      return true;
    }));
    EXPECT_EQ(found, set) << shorthand;
  }
  EXPECT_FALSE(print_shorthand_class({{'a', 'z'}}));
}

// Outside the disagreement set PCRE2's own \w is the engine's word set, so
// its native \b may stand in on texts made only of such characters.
TEST(EngineClassTest, Pcre2WordCharactersAgreeOutsideTheDisagreement) {
  std::string all;
  std::vector<std::pair<std::size_t, char32_t>> starts;
  const CodePointSet& differ = pcre2_word_disagreement();
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || set_contains(differ, c)) continue;
    starts.emplace_back(all.size(), c);
    text::append_utf8(all, c);
  }
  std::vector<bool> pcre2_word(0x110000, false);
  PatternOptions options;
  options.jit = true;
  const Pattern pattern = *Pattern::compile("\\w+", options);
  ASSERT_TRUE(pattern.for_each_match(all, [&](const PatternMatch& m) {
    auto it = std::lower_bound(starts.begin(), starts.end(), std::pair<std::size_t, char32_t>{m.whole().start, 0});
    for (; it != starts.end() && it->first < m.whole().end; ++it) pcre2_word[it->second] = true;
    return true;
  }));
  std::size_t mismatches = 0;
  for (const auto& [offset, c] : starts) mismatches += pcre2_word[c] != set_contains(engine_word_set(), c);
  EXPECT_EQ(mismatches, 0u);
  EXPECT_TRUE(pcre2_word_chars_agree("plain words, 中文 and 123"));
  EXPECT_FALSE(pcre2_word_chars_agree("x\u00b2"));  // a number that is no decimal digit
  EXPECT_FALSE(pcre2_word_chars_agree("a\xff"));
  struct Case {
    std::string text;
    bool agree;
  };
  const std::vector<Case> cases = {
      {"", true},
      {"0123456789abcdef0123456789\u00e9\u4e2d\U0001F600", true},
      {"01234567\xc0\x80", false},          // overlong
      {"0123456\xed\xa0\x80", false},        // a surrogate
      {"\xf4\x90\x80\x80", false},         // beyond U+10FFFF
      {"abcdefgh\xe4\xb8", false},          // cut short
      {"abcdefghijklmnop\u00aa", true},     // a letter both count
      {"abcdefghijklmnop\u00bd", false},    // a number only PCRE2 counts
  };
  for (const Case& c : cases) EXPECT_EQ(pcre2_word_chars_agree(c.text), c.agree) << c.text;
}

}  // namespace
}  // namespace vantrell::text_actions
