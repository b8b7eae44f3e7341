#include "core/patterns/pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vantrell {
namespace {

TEST(Pattern, MalformedPatternNamesOffsetAndReason) {
  const auto pattern = Pattern::compile("ab(c");
  ASSERT_FALSE(pattern);
  EXPECT_NE(pattern.error().message.find("invalid pattern at offset 4"), std::string::npos) << pattern.error().message;
}

TEST(Pattern, GroupsStartOffsetsAndAnchors) {
  const Pattern pattern = Pattern::fixed(R"((\d+)(?:-(x))?)");
  EXPECT_EQ(pattern.capture_count(), 2u);
  const std::string subject = "ab 12-x 345";

  const auto first = pattern.find(subject);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->whole(), (MatchSpan{3, 7}));
  EXPECT_EQ(first->group_text(subject, 1), "12");
  EXPECT_EQ(first->group_text(subject, 2), "x");

  const auto later = pattern.find(subject, 7);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->group_text(subject, 1), "345");
  EXPECT_FALSE(later->groups[2]) << "an unused group is none";

  EXPECT_FALSE(pattern.find(subject, 0, MatchAnchor::AtStart));
  EXPECT_TRUE(pattern.find(subject, 3, MatchAnchor::AtStart));
  EXPECT_FALSE(pattern.find(subject, 3, MatchAnchor::Whole));
  EXPECT_TRUE(pattern.find(subject, 8, MatchAnchor::Whole));
  EXPECT_FALSE(pattern.find(subject, subject.size() + 1)) << "a start past the end finds nothing";
}

TEST(Pattern, NamedGroupsAndOptions) {
  const Pattern named = Pattern::fixed(R"((?<word>[a-z]+))");
  EXPECT_EQ(named.group_number("word"), 1u);
  EXPECT_FALSE(named.group_number("other"));

  PatternOptions options;
  options.caseless = true;
  options.dot_all = true;
  EXPECT_TRUE(Pattern::fixed("A.B", options).matches("a\nb"));
  EXPECT_FALSE(Pattern::fixed("A.B").matches("a\nb"));
  options = {};
  options.multiline = true;
  EXPECT_TRUE(Pattern::fixed("^b$", options).matches("a\nb\nc"));
}

TEST(Pattern, UnicodeClassesAndInvalidUtf8Subjects) {
  const Pattern digits = Pattern::fixed(R"(^\d+$)");
  EXPECT_TRUE(digits.matches("\u0661\u0662")) << "Arabic-Indic digits are digits";
  const Pattern word = Pattern::fixed(R"(b+)");
  const std::string subject = std::string("a\xFF\xFE") + "bb";
  const auto found = word.find(subject);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->whole(), (MatchSpan{3, 5}));
}

TEST(Pattern, RunawayBacktrackingHitsTheLimitInsteadOfStalling) {
  PatternOptions options;
  options.match_limit = 10'000;
  const Pattern pattern = Pattern::fixed(R"((a+)+$)", options);
  const std::string subject = std::string(40, 'a') + "!";
  const auto result = pattern.match(subject);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "pattern match limit exceeded");
  EXPECT_FALSE(pattern.find(subject)) << "find counts a limit as no match";

  PatternOptions shallow;
  shallow.depth_limit = 50;
  const auto deep = Pattern::fixed(R"((?:(a)|b)*c)", shallow).match(std::string(10'000, 'a') + "c");
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().message, "pattern depth limit exceeded");
}

TEST(Pattern, ReplaceAllAndEmptyMatches) {
  EXPECT_EQ(Pattern::fixed(" {2,}").replace_all("a  b   c d", " "), "a b c d");
  EXPECT_EQ(Pattern::fixed("x*").replace_all("ab", "-"), "-a-b-");
  EXPECT_EQ(Pattern::fixed("x*").replace_all("\u00E9", "-"), "-\u00E9-") << "steps over a whole character";

  std::vector<MatchSpan> spans;
  ASSERT_TRUE(Pattern::fixed("o").for_each_match("foo boo", [&](const PatternMatch& m) {
    spans.push_back(m.whole());
    return spans.size() < 3;
  }));
  EXPECT_EQ(spans, (std::vector<MatchSpan>{{1, 2}, {2, 3}, {5, 6}}));
}

TEST(Pattern, OnePatternMatchesFromManyThreads) {
  const Pattern pattern = Pattern::fixed(R"(\d+)");
  std::vector<std::thread> threads;
  std::vector<int> hits(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) hits[t] += pattern.matches("abc " + std::to_string(i)) ? 1 : 0;
    });
  }
  for (auto& thread : threads) thread.join();
  for (int count : hits) EXPECT_EQ(count, 500);
}

TEST(Pattern, MachineCodeMatchesLikeTheInterpreterWithinItsLimits) {
  PatternOptions options;
  options.jit = true;
  const Pattern pattern = *Pattern::compile(R"((\w+)@(\w+))", options);
  const auto found = pattern.find("mail: bob@example, \xff x@y", 0);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->whole(), (MatchSpan{6, 17}));
  const auto after_invalid = pattern.find("mail: bob@example, \xff x@y", 17);
  ASSERT_TRUE(after_invalid.has_value()) << "invalid UTF-8 in the subject is a barrier, not an error";
  EXPECT_EQ(after_invalid->whole(), (MatchSpan{21, 24}));

  options.match_limit = 100'000;
  const Pattern runaway = *Pattern::compile("(a+)+$", options);
  EXPECT_FALSE(runaway.match(std::string(30, 'a') + "b").has_value());

  options = {};
  options.jit = true;
  options.jit_stack_limit = 1024;  // too small for this subject
  const Pattern deep = *Pattern::compile("(a|b)*c", options);
  const auto deep_result = deep.match(std::string(100'000, 'a') + "c");
  EXPECT_TRUE(!deep_result.has_value() || deep_result->has_value()) << "an error or a match, never a crash";
}

}  // namespace
}  // namespace vantrell
