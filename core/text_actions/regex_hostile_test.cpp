#include <gtest/gtest.h>

#include <random>

#include "core/text_actions/regex_replace_action.h"

// Rules written to hurt: each answers a message, leaves the input alone and
// stays within the limits, on every route.
namespace vantrell::text_actions {
namespace {

json::Value regex_rule(std::string pattern, std::string replacement, RegexOptions options) {
  json::Object data;
  data.push_back("Pattern", json::Value(std::move(pattern)));
  data.push_back("ReplaceMent", json::Value(std::move(replacement)));
  data.push_back("UseRegex", json::Value(true));
  data.push_back("Options", json::Value(options));
  return json::Value(std::move(data));
}

std::string nested(std::size_t depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); }

std::string many_groups(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += "(a)";
  return out;
}

TEST(RegexHostileTest, EveryHostileRuleAnswersAMessage) {
  const std::string thirty_a_b = std::string(30, 'a') + "b";
  struct Case {
    std::string pattern;
    RegexOptions options;
    std::string input;
    std::string replacement;
    std::string message_start;  // empty: any message
  };
  // Catastrophic backtracking ends at the step limit, or, on a loaded
  // machine, at the time limit first: either refusal is right.
  const std::string backtracking = "正则匹配";
  const std::vector<Case> cases = {
      {"(a+)+$", 0, thirty_a_b, "X", backtracking},
      {"^(a+)+", regex_option::RightToLeft, std::string("b").append(30, 'a'), "X", backtracking},
      {"(a+)+(?!x)$", 0, thirty_a_b, "X", backtracking},
      {"(a+)+(?(1)$|x)", 0, thirty_a_b, "X", "正则匹配超过"},
      {"(a*)*\\1b", regex_option::ECMAScript, std::string(64, 'a'), "X", "正则匹配超过"},
      {nested(100'000), 0, "a", "X", ""},
      {"a{4294967296}", 0, "a", "X", ""},
      {many_groups(10'000), 0, "aaa", "X", "invalid pattern"},  // too large for PCRE2
      {"[abc", 0, "a", "X", "正则字符类无效，已停止替换。"},
      {"a(?#comment", 0, "a", "X", "正则字符类无效，已停止替换。"},
      {"", 0, std::string(1 << 20, 'z'), std::string(1024, 'r'), "替换结果过大，已停止替换。"},
  };
  for (const Case& c : cases) {
    const auto result = run_regex_replace_action(regex_rule(c.pattern, c.replacement, c.options), c.input);
    const std::string label = c.pattern.substr(0, 40) + " opts " + std::to_string(c.options);
    ASSERT_FALSE(result.has_value()) << label << " gave " << *result;
    EXPECT_TRUE(result.error().starts_with(c.message_start)) << label << ": " << result.error();
    EXPECT_FALSE(result.error().empty()) << label;
  }
}

TEST(RegexHostileTest, TenThousandGroupsInTheExecutor) {
  // Runs, within the limits; no match leaves the text as it was.
  const auto result = run_regex_replace_action(regex_rule(many_groups(10'000) + "(?(1)x|y)", "X", 0), "aaa");
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(*result, "aaa");
}

// Random patterns and options from a small grammar: compile and run must
// answer a text or a message every time.
TEST(RegexHostileTest, RandomPatternsNeverCrash) {
  const std::vector<std::string> atoms = {
      "a", "b", ".", "\\w", "\\d", "\\s", "\\b", "^", "$", "[a-c]", "[^b]", "(?<n>a)", "\\1", "\\k<n>", "(?=a)",
      "(?!b)", "(?<=a)", "(?<!b)", "(?>a)", "(?(n)a|b)", "(?(1)a)", "(?<n-m>b)", "(?<m>a)", "(?<-n>b)", "(?i)",
      "(?-i:A)", "\\A", "\\z", "\\Z", "\\G", "[a-z-[aeiou]]", "\\p{L}", "\\x41", "\\u00e9", "中", "\\", "(", ")",
      "[", "|", "*", "+?", "{2}", "{1,3}", "(?#c)", "(?x) #c\n"};
  const std::vector<RegexOptions> options = {0,   1,   2,   4,    16,  32,  64, 256, 257,
                                             512, 1024, 65,  1025, 128, 2048, 3, 320};
  std::mt19937 random(12345);
  const std::vector<std::string> inputs = {"", "aab", "ab ba a1 中文", "((a)b)", "AaBb\nab", "a\xff\xfe b\xc3",
                                          "x\U0001F600a"};
  for (int round = 0; round < 600; ++round) {
    std::string pattern;
    const int length = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < length; ++i) {
      pattern += atoms[random() % atoms.size()];
      if (random() % 4 == 0) pattern += std::string(1, "*+?"[random() % 3]);
      if (random() % 6 == 0) pattern = "(" + pattern + ")";
    }
    const RegexOptions option = options[random() % options.size()];
    const auto result =
        run_regex_replace_action(regex_rule(pattern, "<$1$&${n}>", option), inputs[random() % inputs.size()]);
    if (!result) {
      EXPECT_FALSE(result.error().empty()) << pattern;
    }
  }
}

}  // namespace
}  // namespace vantrell::text_actions
