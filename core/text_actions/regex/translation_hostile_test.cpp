#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "core/text_actions/regex/pattern_mask.h"
#include "core/text_actions/regex/pattern_translation.h"

namespace vantrell::text_actions {
namespace {

using namespace regex_option;

TEST(TranslationHostileTest, DeepAndUnterminatedPatterns) {
  const std::string deep = std::string(100'000, '(') + "a" + std::string(100'000, ')');
  const auto nested = translate_pattern(deep, ECMAScript | IgnoreCase);
  ASSERT_TRUE(nested.has_value()) << "no recursion: depth is the compiler's to refuse";
  EXPECT_EQ(nested->size(), deep.size() - 1 + std::string("(?-i:[\\x{61}\\x{41}])").size());

  const std::string classes = "[a-[" + std::string(50'000, '[');
  for (const RegexOptions options : {RegexOptions{0}, ECMAScript}) {
    for (const std::string& bad : {classes, std::string("[a"), std::string("(?#"), std::string(10'000, '[')}) {
      const auto result = translate_pattern(bad, options);
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), "正则字符类无效，已停止替换。");
    }
  }
  const auto masked = mask_pattern(deep, "VantrellRef", 0, std::nullopt);
  ASSERT_TRUE(masked.has_value());
  EXPECT_EQ(masked->groups.size(), 100'000u);

  const auto huge_count = translate_pattern("a{4294967296}", 0);
  ASSERT_TRUE(huge_count.has_value());
  EXPECT_EQ(*huge_count, "a{4294967296}");
}

// Random patterns from a small grammar of the dialect's awkward pieces: every
// one gives a text or the translation's message, never a crash (the
// sanitizer build runs this).
TEST(TranslationHostileTest, RandomPatternsGiveTextOrMessage) {
  static constexpr std::array<std::string_view, 40> kTokens = {
      "a",    "Z",     "[",    "]",    "(",    ")",     "(?",   "\\",    "-",   "^",    "#",    "x",   "\n", " ",
      "\\x4", "\\x41", "\\u0", "\\p{", "Lu}",  "}",     "(?x)", "(?i:", "(?-i)", "é",  "中",   "\\c", "\\0", "-[",
      "\\b",  "\\w",   "(?<",  ">",    "'",    "(?(1)", "\\k<", "\\8",   "İ",   "\\-",  "(?#", "$"};
  static constexpr std::array<RegexOptions, 6> kOptions = {0, IgnoreCase, IgnorePatternWhitespace,
                                                           ECMAScript,
                                                           ECMAScript | IgnoreCase,
                                                           ECMAScript | IgnoreCase | CultureInvariant};
  std::mt19937 random(20261217);
  int texts = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string pattern;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) pattern.append(kTokens[random() % kTokens.size()]);
    const RegexOptions options = kOptions[random() % kOptions.size()];
    const auto result = translate_pattern(pattern, options);
    if (result.has_value()) {
      ++texts;
    } else {
      EXPECT_TRUE(result.error().ends_with("已停止替换。")) << pattern << ": " << result.error();
    }
    // Both masking passes take any text; their failures are messages too.
    MaskGroupTable table;
    table.first_open = {{1, 0}, {2, 3}};
    table.bound = 3;
    for (const auto& groups : {std::optional<MaskGroupTable>(), std::optional<MaskGroupTable>(table)}) {
      const auto masked = mask_pattern(pattern, "VantrellRef", options, groups);
      if (!masked.has_value()) {
        EXPECT_FALSE(masked.error().empty()) << pattern;
      }
    }
  }
  EXPECT_GT(texts, 100);
}

}  // namespace
}  // namespace vantrell::text_actions
