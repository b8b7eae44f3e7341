#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/text_actions/internal_action.h"
#include "core/text_actions/pair_action.h"
#include "core/text_actions/single_replace.h"

namespace vantrell::text_actions {
namespace {

// Named apart from std::data, which a std::string argument would find.
json::Value rule_data(std::string_view json_text) { return *json::json_from_slice(json_text); }

TEST(InternalActionTest, RemovesLines) {
  struct Case {
    const char* type;
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"RemoveEmptyLine", "a\r\n\r\nb\r\n", "a\r\nb"},
      {"RemoveEmptyLine", "a\n\nb\n", "a\nb"},
      {"RemoveEmptyLine", "a\nb\r\nc", "a\r\nb\r\nc"},  // one CR LF: every line joined by CR LF
      {"RemoveEmptyLine", "", ""},
      {"RemoveEmptyLine", " \n", " "},
      {"RemoveEmptyLine", "a\r\r\nb\rc", "a\r\nb\rc"},  // inner CRs stay
      {"RemoveWhiteSpaceLine", "a\n \t \n x \nb", "a\n x \nb"},
      {"RemoveWhiteSpaceLine", "a\r\r\n\u3000\r\nb", "a\r\nb"},
  };
  for (const Case& c : cases) {
    const auto result = run_internal_text_action(rule_data(std::string(R"({"Type":")") + c.type + "\"}"), c.input);
    ASSERT_TRUE(result.has_value()) << c.type;
    EXPECT_EQ(*result, c.expected) << c.type << " on " << c.input;
  }
  // Without a usable Type the operation removes empty lines.
  for (const char* json_text : {"{}", R"({"Type":1})", "[]", "null"}) {
    EXPECT_EQ(run_internal_text_action(rule_data(json_text), "a\n\nb"), "a\nb") << json_text;
  }
}

TEST(InternalActionTest, RefusesUnknownNames) {
  const auto result = run_internal_text_action(rule_data(R"({"Type":"removeemptyline"})"), "a");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Unsupported internal text action: removeemptyline");
}

TEST(InternalActionTest, RewritesJson) {
  const std::string input = R"({"b": 1.50, "a": [ ], "b": {"c":"\u00e9\/"}, "d": {}})";
  const auto formatted = run_internal_text_action(rule_data(R"({"Type":"FormatJson"})"), input);
  ASSERT_TRUE(formatted.has_value()) << formatted.error();
  EXPECT_EQ(*formatted, "{\n  \"b\": {\n    \"c\": \"é/\"\n  },\n  \"a\": [],\n  \"d\": {}\n}");
  const auto zipped = run_internal_text_action(rule_data(R"({"Type":"ZipJson"})"), R"({"b": 1.50, "a": [ ]})");
  ASSERT_TRUE(zipped.has_value());
  EXPECT_EQ(*zipped, R"({"b":1.50,"a":[]})");
  for (const char* bad : {R"({"a":1,})", "", "[1] x", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                                                 "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}) {
    const auto result = run_internal_text_action(rule_data(R"({"Type":"FormatJson"})"), bad);
    ASSERT_FALSE(result.has_value()) << bad;
    EXPECT_NE(result.error().find(" at line "), std::string::npos) << result.error();
  }
}

TEST(PairActionTest, WrapsTextOrLines) {
  const json::Value lines = rule_data(R"({"Prefix":"- ","MultiLines":true})");
  EXPECT_EQ(run_pair_action(lines, "a\r\n\r\nb"), "- a\r\n- b");
  EXPECT_EQ(run_pair_action(lines, "\r\n"), "");
  EXPECT_EQ(run_pair_action(lines, " \nb\n"), "-  \r\n- b");  // white-space pieces are kept
  EXPECT_EQ(run_pair_action(rule_data(R"({"Prefix":"<","Suffix":">","Trim":true})"), " x "), "<x>");
  EXPECT_EQ(run_pair_action(rule_data(R"({"Prefix":"<","Suffix":">"})"), " x "), "< x >");
  EXPECT_EQ(run_pair_action(rule_data(R"({"Prefix":1})"), "x"), "x");  // wrong types take the defaults
}

TEST(SingleReplaceTest, LiteralRoute) {
  const SingleReplaceData plain = read_single_replace_data(rule_data(R"({"Pattern":"a","ReplaceMent":"$1"})"));
  EXPECT_FALSE(plain.use_regex);
  EXPECT_EQ(replace_literally("aa", plain.pattern, plain.replacement), "$1$1");

  const SingleReplaceData escaped =
      read_single_replace_data(rule_data(R"({"Pattern":"\\n","EscapePattern":true,"ReplaceMent":"\\t"})"));
  EXPECT_EQ(replace_literally("a\nb\\nc", escaped.pattern, escaped.replacement), "a\tb\\nc");
  const SingleReplaceData kept = read_single_replace_data(
      rule_data(R"({"Pattern":"\\n","ReplaceMent":"\\t","EscapeReplaceMent":false,"Options":1})"));
  EXPECT_EQ(replace_literally("a\nb\\nc", kept.pattern, kept.replacement), "a\nb\\tc");
  EXPECT_EQ(kept.options, 0u);  // Options are read only with UseRegex

  const SingleReplaceData regex = read_single_replace_data(rule_data(R"({"UseRegex":true,"Options":65})"));
  EXPECT_TRUE(regex.use_regex);
  EXPECT_EQ(regex.options, 65u);

  for (const char* json_text : {"{}", "[]", R"({"Pattern":""})"}) {
    const SingleReplaceData empty = read_single_replace_data(rule_data(json_text));
    const auto result = replace_literally("abc", empty.pattern, empty.replacement);
    ASSERT_FALSE(result.has_value()) << json_text;
    EXPECT_EQ(result.error(), "查找内容不能为空。");
  }
  const auto grown = replace_literally(std::string(100, 'a'), "a", "xxxxx", 0);  // 500 bytes would pass 400
  ASSERT_FALSE(grown.has_value());
  EXPECT_EQ(grown.error(), "替换结果过大，已停止替换。");
}

}  // namespace
}  // namespace vantrell::text_actions
