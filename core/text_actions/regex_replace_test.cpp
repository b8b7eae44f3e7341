#include "core/text_actions/regex_replace.h"

#include <gtest/gtest.h>

#include "core/text_actions/replacement_template.h"

namespace vantrell::text_actions {
namespace {

// Rule patterns are searched many times over one text: machine code, as
// the runner compiles them.
Pattern rule_pattern(std::string_view text) {
  PatternOptions options;
  options.jit = true;
  options.match_limit = 100'000;
  return *Pattern::compile(text, options);
}

// Groups numbered 1..count, each its own slot, plus optional names.
TemplateGroups numbered_groups(std::size_t count, std::vector<std::pair<std::string, std::size_t>> names = {}) {
  TemplateGroups groups;
  for (std::size_t i = 1; i <= count; ++i) groups.numbers.emplace_back(static_cast<std::int32_t>(i), i);
  groups.names = std::move(names);
  return groups;
}

std::expected<std::string, RegexFailure> replace(std::string_view pattern_text, std::string_view input,
                                                 std::string_view replacement, bool right_to_left = false,
                                                 bool ecmascript = false) {
  const Pattern pattern = rule_pattern(pattern_text);
  TemplateGroups groups = numbered_groups(pattern.capture_count());
  auto pieces = parse_replacement_template(replacement, groups, ecmascript);
  if (!pieces) return std::unexpected(pieces.error());
  ManualClock clock;
  return replace_matches(input, *pieces, right_to_left, pattern_match_finder(pattern), clock);
}

TEST(RegexReplaceTest, SearchLoop) {
  struct Case {
    const char* pattern;
    const char* input;
    const char* replacement;
    bool right_to_left;
    const char* expected;
  };
  const Case cases[] = {
      {"a*", "baaac", "X", false, "XbXXcX"},  // an empty match right after a non-empty one is replaced too
      {"aa", "aaa", "X", false, "Xa"},
      {"aa", "aaa", "X", true, "aX"},
      {"", "ab", "X", false, "XaXbX"},
      {"", "ab", "X", true, "XaXbX"},
      {"", "", "X", false, "X"},
      {"(\\w)(\\d)", "a1b2c", "$2$1", false, "1a2bc"},
      {"中", "中文中", "[$0]", true, "[中]文[中]"},
      {"b", "abc", "<$`|$'|$_>", false, "a<a|c|abc>c"},
      {"b", "abc", "<$`|$'|$_>", true, "a<a|c|abc>c"},
      {"x", "abc", "X", false, "abc"},
      {"(a)|b", "ab", "[$1]", false, "[a][]"},  // a group outside the match inserts nothing
  };
  for (const Case& c : cases) {
    const auto result = replace(c.pattern, c.input, c.replacement, c.right_to_left);
    ASSERT_TRUE(result.has_value()) << c.pattern << ": " << result.error();
    EXPECT_EQ(*result, c.expected) << c.pattern << " on " << c.input << (c.right_to_left ? " (rtl)" : "");
  }
}

TEST(RegexReplaceTest, TemplateReferences) {
  struct Case {
    const char* replacement;
    bool ecmascript;
    const char* expected;  // pattern (a)(?<n>b) on "ab"
  };
  const Case cases[] = {
      {"$10", false, "$10"},   // no group 10: literal
      {"$10", true, "a0"},     // the longest run naming a group
      {"$01", false, "a"},
      {"${n}", false, "b"},
      {"${N}", false, "${N}"},  // letter case counts
      {"${nope}", false, "${nope}"},
      {"${2}", false, "b"},
      {"${2", false, "${2"},
      {"$$1", false, "$1"},
      {"$&-$0", false, "ab-ab"},
      {"$+", false, "b"},
      {"$", false, "$"},
      {"$x$", false, "$x$"},
  };
  const Pattern pattern = Pattern::fixed("(a)(?<n>b)");
  const TemplateGroups groups = numbered_groups(2, {{"n", 2}});
  ManualClock clock;
  for (const Case& c : cases) {
    auto pieces = parse_replacement_template(c.replacement, groups, c.ecmascript);
    ASSERT_TRUE(pieces.has_value()) << c.replacement;
    const auto result = replace_matches("ab", *pieces, false, pattern_match_finder(pattern), clock);
    ASSERT_TRUE(result.has_value()) << c.replacement;
    EXPECT_EQ(*result, c.expected) << c.replacement << (c.ecmascript ? " (ecmascript)" : "");
  }
  for (const char* bad : {"$99999999999", "${99999999999}"}) {
    for (const bool ecmascript : {false, true}) {
      const auto pieces = parse_replacement_template(bad, groups, ecmascript);
      ASSERT_FALSE(pieces.has_value()) << bad;
      EXPECT_EQ(pieces.error(), "捕获组编号超过范围，已停止替换。");
    }
  }
  // Without groups, $+ is the whole match.
  const auto whole = parse_replacement_template("$+", TemplateGroups{}, false);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(*whole, (std::vector<TemplatePiece>{{TemplatePiece::Kind::Group, {}, 0}}));
}

TEST(RegexReplaceTest, TemplateFollowsTheDialectNumbering) {
  // (?<n>a)(b): the engine's group 1 is n, but the dialect numbers (b) 1 and n 2.
  const CaptureNames names{std::nullopt, "n", std::nullopt};
  const TemplateGroups groups = template_groups(names, *number_groups(names));
  const auto pieces = parse_replacement_template("$1$2${n}$+", groups, false);
  ASSERT_TRUE(pieces.has_value());
  ManualClock clock;
  const Pattern pattern = rule_pattern("(?<n>a)(b)");
  EXPECT_EQ(replace_matches("ab", *pieces, false, pattern_match_finder(pattern), clock), "baaa");  // $+ is group 2, n
}

TEST(RegexReplaceTest, StopsTheWholeReplacementAfterItsTimeBudget) {
  // Every search stays within its own limits, but together they run long.
  const Pattern pattern = Pattern::fixed("a");
  const std::vector<TemplatePiece> pieces{{TemplatePiece::Kind::Literal, "X", 0}};
  ManualClock clock;
  const MatchFinder inner = pattern_match_finder(pattern);
  const MatchFinder slow = [&](std::string_view searched, std::size_t from, SlotMatch& match) {
    clock.advance(std::chrono::milliseconds(300));
    return inner(searched, from, match);
  };
  const auto stopped = replace_matches(std::string(10, 'a'), pieces, false, slow, clock);
  ASSERT_FALSE(stopped.has_value());
  EXPECT_EQ(stopped.error(), "正则匹配超过执行限制，已停止替换。");
  const auto finished = replace_matches("aaa", pieces, false, slow, clock);  // four searches: 1.2 s
  ASSERT_TRUE(finished.has_value()) << finished.error();
  EXPECT_EQ(*finished, "XXX");
}

TEST(RegexReplaceTest, StopsWhenTheOutputWouldPassItsCap) {
  const Pattern pattern = rule_pattern("");
  const std::vector<TemplatePiece> pieces{{TemplatePiece::Kind::Literal, std::string(1024, 'x'), 0}};
  ManualClock clock;
  // A 1 KB template at every position of 1 MB would make 1 GB.
  const std::string input(1 << 20, 'a');
  const auto huge = replace_matches(input, pieces, false, pattern_match_finder(pattern), clock);
  ASSERT_FALSE(huge.has_value());
  EXPECT_EQ(huge.error(), "替换结果过大，已停止替换。");
  for (const bool right_to_left : {false, true}) {
    // The cap is four times the input when that is larger: 40 bytes here.
    const ReplaceLimits limits{std::chrono::seconds(2), 0};
    const std::vector<TemplatePiece> small{{TemplatePiece::Kind::Literal, "xyz", 0}};
    const auto at_cap =
        replace_matches("aaaaaaaaaa", small, right_to_left, pattern_match_finder(pattern), clock, limits);
    ASSERT_FALSE(at_cap.has_value());  // 10 + 11 * 3 = 43 bytes would pass 40
    EXPECT_EQ(at_cap.error(), "替换结果过大，已停止替换。");
  }
}

TEST(RegexReplaceTest, EngineLimitFailsTheRun) {
  const Pattern pattern = rule_pattern("(a+)+$");
  const std::vector<TemplatePiece> pieces{{TemplatePiece::Kind::Literal, "X", 0}};
  ManualClock clock;
  const auto result =
      replace_matches(std::string(30, 'a') + "b", pieces, false, pattern_match_finder(pattern), clock);
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(result.error().starts_with("正则匹配失败，已停止替换：")) << result.error();
}

TEST(RegexReplaceTest, ReversesByScalars) {
  EXPECT_EQ(reverse_scalars("ab中c"), "c中ba");
  EXPECT_EQ(reverse_scalars(""), "");
  EXPECT_EQ(reverse_scalars("a\xff" "b"), "b\xff" "a");
}

}  // namespace
}  // namespace vantrell::text_actions
