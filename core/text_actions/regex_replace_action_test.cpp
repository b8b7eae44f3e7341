#include "core/text_actions/regex_replace_action.h"

#include <gtest/gtest.h>

#include "core/text_actions/regex/compile_action_regex.h"

namespace vantrell::text_actions {
namespace {

json::Value regex_rule(std::string_view pattern, std::string_view replacement, RegexOptions options) {
  json::Object data;
  data.push_back("Pattern", json::Value(pattern));
  data.push_back("ReplaceMent", json::Value(replacement));
  data.push_back("EscapeReplaceMent", json::Value(false));
  data.push_back("UseRegex", json::Value(true));
  data.push_back("Options", json::Value(options));
  return json::Value(std::move(data));
}

TextActionResult run(std::string_view pattern, std::string_view input, std::string_view replacement,
                     RegexOptions options = 0) {
  ManualClock clock;
  return run_regex_replace_action(regex_rule(pattern, replacement, options), input, clock);
}

constexpr RegexOptions kI = regex_option::IgnoreCase;
constexpr RegexOptions kM = regex_option::Multiline;
constexpr RegexOptions kN = regex_option::ExplicitCapture;
constexpr RegexOptions kRtl = regex_option::RightToLeft;
constexpr RegexOptions kEcma = regex_option::ECMAScript;
constexpr RegexOptions kNb = regex_option::NonBacktracking;

TEST(RegexReplaceActionTest, ReplacesOnEveryRoute) {
  struct Case {
    const char* pattern;
    const char* input;
    const char* replacement;
    RegexOptions options;
    const char* expected;
  };
  const Case cases[] = {
      // automaton route
      {"a*", "baaac", "X", 0, "XbXXcX"},
      {"aa", "aaa", "X", kRtl, "aX"},
      {"aa", "aaa", "X", 0, "Xa"},
      {"", "ab", "X", 0, "XaXbX"},
      {"(\\w)(\\d)", "a1b2c", "$2$1", 0, "1a2bc"},
      {"(a)", "a", "$10", 0, "$10"},
      {"(a)", "a", "$10", kEcma, "a0"},
      {"(?<n>a)", "a", "${m}|${n}|$$", 0, "${m}|a|$"},
      {"(?<n>a)(b)", "ab", "$1$2", 0, "ba"},  // the unnamed group is 1, n is 2
      {"(a)(?<n>b)(c)", "abc", "[$1]", kN, "[b]"},
      {"^ab", "abab", "X", kRtl, "Xab"},
      {"(\\w)(\\w)", "ab", "$1-$2", kRtl, "a-b"},
      {"HELLO", "say hello", "X", kI, "say X"},
      {"[a-c]+", "xAbCx", "_", kI, "x_x"},
      {"^x$", "x\nx\ny", "-", kM, "-\n-\ny"},
      {"\\bcat\\b", "cat concat cat", "dog", 0, "dog concat dog"},
      {"\\bcat\\b", "cat concat cat", "dog", kRtl, "dog concat dog"},
      {"\\Bat\\b", "cat at", "_", 0, "c_ at"},
      {"\\bx\\b", "x\u00b2 x", "X", 0, "X\u00b2 X"},  // the engine's word characters, not PCRE2's
      {"x\\b", "x\u00b2 x\u0301", "X", 0, "X\u00b2 x\u0301"},
      {"\\Bat\\b", "cat at", "_", kRtl, "c_ at"},
      {"t\\B", "at ta", "_", kRtl, "at _a"},
      {"\\b(\\w+)@(\\w+)\\.com\\b", "to éva@mail.com!", "$2:$1", 0, "to mail:éva!"},
      {"中文", "中文和中文", "<$0>", kRtl, "<中文>和<中文>"},
      {"a+", "caab", "X", kNb, "cXb"},
      // backtracking route
      {"(a)\\1", "aab", "X", 0, "Xb"},
      {"(?<=a)b", "abcb", "X", 0, "aXcb"},
      {"(?<=a)b", "abcb", "X", kRtl, "aXcb"},
      {"x(?=y)", "xyxz", "_", 0, "_yxz"},
      {"(?>a+)b", "aab", "X", 0, "X"},
      {"(a)(?i:\\1)", "aAb", "X", 0, "Xb"},
      // directional executor
      {"(?<n>a)(?<n>b)", "ab", "[$1]", 0, "[b]"},
      {"(a)(?<1>b)", "ab", "[$1]", 0, "[b]"},
      {"(a)(?<01>b)", "ab", "[$1]", 0, "[b]"},
      {"(?<a>x)|(?<a>y)", "xy", "[${a}$1]", 0, "[xx][yy]"},
      {"(?<-b>x)(?<b>y)", "xy", "_", 0, "xy"},  // nothing to pop yet
      {"(?<b>y)(?<-b>x)", "yx", "_", 0, "_"},
      {"(a)\\1", "aab", "X", kEcma, "Xb"},
      {"(a)\\1", "aAb", "X", kEcma | kI, "Xb"},
      {"(a)?\\1b", "b", "X", kEcma, "X"},  // a group that has not captured matches empty
      {"(a)?\\1b", "b", "X", 0, "b"},      // and fails otherwise
      {"\\1(a)", "a", "X", kEcma, "a"},    // no group opened before: an octal escape
      {"^(?<o>\\()+(?<-o>\\))+(?(o)(?!))$", "(())", "ok", 0, "ok"},
      {"^(?<o>\\()+(?<-o>\\))+(?(o)(?!))$", "(()", "ok", 0, "(()"},
      {"(?<a>x)-(?<b-a>y)", "x-y", "[$2]", 0, "[-]"},
      {"(?(x)a|b)", "xa b", "_", 0, "xa _"},
      {"(?(1)a|b)(c)?", "b", "_", 0, "_"},
      {"(?<=a(b|c))d", "acd", "[$1]", 0, "ac[c]"},
      {"(a)?(?(1)b|c)", "abc", "X", 0, "XX"},
      {"(?(1)|)(\\w)(\\w)", "ab", "$1-$2", kRtl, "a-b"},
      {"(?(1)|)(\\w)\U0001F600", "x\U0001F600y", "[$1]", kRtl, "[x]y"},
      {"(a)?(?(1)b|c)", "abc", "X", kRtl, "abX"},
      {"(?<o>a)+(?<-o>b)+(?(o)(?!))", "aabb ab", "[$0]", kRtl, "aabb ab"},  // pops before it pushes
      {"(?(o)(?!))(?<-o>a)+(?<o>b)+", "aabb abb", "[$0]", kRtl, "[aabb] [ab]b"},
      {"(?=(a))a", "a", "[$1]", 0, "[a]"},
  };
  for (const Case& c : cases) {
    const auto result = run(c.pattern, c.input, c.replacement, c.options);
    ASSERT_TRUE(result.has_value()) << c.pattern << " opts " << c.options << ": " << result.error();
    EXPECT_EQ(*result, c.expected) << c.pattern << " opts " << c.options << " on " << c.input;
  }
}

TEST(RegexReplaceActionTest, RoutesPatterns) {
  struct Case {
    const char* pattern;
    RegexOptions options;
    RegexRoute route;
  };
  const Case cases[] = {
      {"a+", 0, RegexRoute::Automaton},
      {"ab", kRtl, RegexRoute::Automaton},
      {"(?<n>a)(b)", 0, RegexRoute::Automaton},
      {"(a)\\1", 0, RegexRoute::Backtracking},
      {"(?=a)", 0, RegexRoute::Backtracking},
      {"(a)(?<1>b)", 0, RegexRoute::Directional},
      {"(a)\\1", kEcma, RegexRoute::Directional},
      {"(?<n>a)(?<n>b)", 0, RegexRoute::Directional},
      {"(?<o-c>x)(?<c>y)", 0, RegexRoute::Directional},
      {"(?(1)a|b)(c)", 0, RegexRoute::Directional},
  };
  for (const Case& c : cases) {
    const auto compiled = compile_action_regex(c.pattern, c.options);
    ASSERT_TRUE(compiled.has_value()) << c.pattern << ": " << compiled.error();
    EXPECT_EQ(compiled->route, c.route) << c.pattern;
  }
}

TEST(RegexReplaceActionTest, FailsWithTheStepsMessage) {
  struct Case {
    const char* pattern;
    RegexOptions options;
    const char* message;
  };
  const Case cases[] = {
      {"ab", kRtl | kNb, "非回溯模式不能与从右向左模式同时使用，已停止替换。"},
      {"(a)\\1", kNb, "非回溯模式不支持断言、反向引用、原子组、条件组或平衡组，已停止替换。"},
      {"(?(3)a|b)", 0, "条件组引用的分组不存在：3"},
      {"(?<a-zz>x)", 0, "平衡组引用的分组不存在：zz"},
      {"(?<0>x)", 0, "捕获组编号必须在 1 到 2147483647 之间：0，已停止替换。"},
      {"\\8", 0, "反向引用的分组不存在：8"},
      {"(?(1)a|b|c)", 0, "条件组只能包含两个分支，已停止替换。"},
      {"(?<a-b-c>x)", 0, "捕获组名称无效，已停止替换。"},
      {"(?<01>x)", 0, "捕获组编号尚未定义：01，已停止替换。"},
      {"(?<n>a)\\k<m>", 0, "反向引用的分组不存在：m"},
      {"(?<=(a))\\k<m>", 0, "反向引用的分组不存在：m"},
  };
  for (const Case& c : cases) {
    const auto result = run(c.pattern, "abc", "X", c.options);
    ASSERT_FALSE(result.has_value()) << c.pattern;
    EXPECT_EQ(result.error(), c.message) << c.pattern;
  }
  EXPECT_EQ(run("(a)", "a", "$99999999999").error(), "捕获组编号超过范围，已停止替换。");
}

}  // namespace
}  // namespace vantrell::text_actions
