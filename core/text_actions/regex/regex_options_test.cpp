#include "core/text_actions/regex/regex_options.h"

#include <gtest/gtest.h>

#include "core/json/json_value.h"

namespace vantrell::text_actions {
namespace {

TEST(RegexOptionsTest, ChecksTable) {
  struct Case {
    RegexOptions options;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {0, ""},
      {8, ""},  // Compiled has no effect
      {1 | 2 | 4 | 16 | 32 | 64 | 512, ""},
      {256 + 1 + 2 + 512, ""},
      {256 + 8, ""},
      {128, "当前 Korv 正则引擎不支持选项 0x80，已停止替换。"},
      {2048, "当前 Korv 正则引擎不支持选项 0x800，已停止替换。"},
      {2048 + 256 + 16, "当前 Korv 正则引擎不支持选项 0x800，已停止替换。"},  // the first check decides
      {static_cast<RegexOptions>(-1), "当前 Korv 正则引擎不支持选项 0xFFFFF880，已停止替换。"},
      {256 + 16, "ECMAScript 不能与此正则选项组合，已停止替换。"},
      {256 + 4, "ECMAScript 不能与此正则选项组合，已停止替换。"},
      {256 + 32, "ECMAScript 不能与此正则选项组合，已停止替换。"},
      {256 + 64, "ECMAScript 不能与此正则选项组合，已停止替换。"},
      {256 + 1024, "ECMAScript 不能与此正则选项组合，已停止替换。"},
      {64 + 1024, "非回溯模式不能与从右向左模式同时使用，已停止替换。"},
  };
  for (const Case& c : cases) {
    const auto result = check_regex_options(c.options);
    if (c.error.empty()) {
      EXPECT_TRUE(result.has_value()) << c.options << ": " << result.error();
    } else {
      ASSERT_FALSE(result.has_value()) << c.options;
      EXPECT_EQ(result.error(), c.error) << c.options;
    }
  }
}

TEST(RegexOptionsTest, GroupNumbers) {
  EXPECT_EQ(parse_group_number("+7"), 7);
  EXPECT_EQ(parse_group_number("-0"), 0);
  EXPECT_EQ(parse_group_number("007"), 7);
  EXPECT_EQ(parse_group_number("2147483647"), 2147483647);
  EXPECT_EQ(parse_group_number("-2147483648"), -2147483647 - 1);
  for (const char* bad : {"2147483648", "-2147483649", "1a", "", "+", "-", " 1", "99999999999999999999"}) {
    const auto result = parse_group_number(bad);
    ASSERT_FALSE(result.has_value()) << bad;
    EXPECT_EQ(result.error(), "捕获组编号超过范围，已停止替换。");
  }
}

TEST(RegexOptionsTest, ReadsOptionsFromRuleData) {
  const auto number = [](const char* text) { return json::Value::number_literal(text); };
  EXPECT_EQ(regex_options_from_json(nullptr), 0u);
  const json::Value values[] = {number("65"), number("-1"), number("4294967297"), number("1.0"),
                                number("1e2"), number("9223372036854775808"), json::Value("65")};
  const RegexOptions expected[] = {65, 0xFFFFFFFFu, 1, 0, 0, 0, 0};
  for (std::size_t i = 0; i < std::size(values); ++i) {
    EXPECT_EQ(regex_options_from_json(&values[i]), expected[i]) << i;
  }
}

}  // namespace
}  // namespace vantrell::text_actions
