#include "core/text_actions/regex/pattern_mask.h"

#include <gtest/gtest.h>

namespace vantrell::text_actions {
namespace {

using namespace regex_option;

constexpr std::string_view kPrefix = "VantrellRef";

MaskGroupTable table_of(std::initializer_list<std::pair<const std::int32_t, std::size_t>> groups) {
  MaskGroupTable table;
  table.first_open = groups;
  table.bound = table.first_open.empty() ? 1 : table.first_open.rbegin()->first + 1;
  return table;
}

TEST(PatternMaskTest, NamedGroupsAndBackreferences) {
  const auto masked = mask_pattern("(?<名字>a)\\k<名字>", kPrefix, 0, std::nullopt);
  ASSERT_TRUE(masked.has_value()) << masked.error();
  EXPECT_EQ(masked->text, "(?<VantrellRefGroup0>a)(?<VantrellRef0>a)");
  EXPECT_EQ(masked->masks, (std::vector<MaskEntry>{{false, "名字"}}));
  EXPECT_EQ(masked->groups, (std::vector<MaskedGroup>{{"名字", 0}}));
  EXPECT_EQ(masked->names, (std::vector<std::pair<std::string, std::string>>{{"VantrellRefGroup0", "名字"}}));

  const auto balancing = mask_pattern("(?<a-b>x)(?'-c'y)(?<1>z)", kPrefix, 0, std::nullopt);
  ASSERT_TRUE(balancing.has_value());
  EXPECT_EQ(balancing->text, "(?<VantrellRefGroup0>x)(?<VantrellRefGroup1>y)(?<VantrellRefGroup2>z)");
  EXPECT_EQ(balancing->groups, (std::vector<MaskedGroup>{{"a", 0}, {std::nullopt, 9}, {"1", 17}}));
  EXPECT_EQ(balancing->names[0].second, "a-b");
  EXPECT_EQ(balancing->names[1].second, "-c");

  // Look-behind and a refused name are plain groups.
  const auto plain = mask_pattern("(?<=a)(?<1a>b)", kPrefix, 0, std::nullopt);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->text, "(?<=a)(?<1a>b)");
  EXPECT_TRUE(plain->groups.empty());

  const auto unclosed = mask_pattern("\\k<a", kPrefix, 0, std::nullopt);
  ASSERT_FALSE(unclosed.has_value());
  EXPECT_EQ(unclosed.error(), "反向引用缺少结束符。");
}

TEST(PatternMaskTest, GroupsClassesAndComments) {
  struct Case {
    const char* pattern;
    RegexOptions options;
    std::size_t groups;
  };
  const Case cases[] = {
      {"[(]", 0, 0},
      {"[\\]]", 0, 0},
      {"[a[(]](b)", 0, 1},
      {"(?x)a # (comment", 0, 0},
      {"a(?#(comment)b", 0, 0},
      {"(a)(?:b)(?i)(?=c)", 0, 1},
      {"(a)(?<n>b)", ExplicitCapture, 1},
      {"\\((a)", 0, 1},
  };
  for (const Case& c : cases) {
    const auto masked = mask_pattern(c.pattern, kPrefix, c.options, std::nullopt);
    ASSERT_TRUE(masked.has_value()) << c.pattern << ": " << masked.error();
    if (std::string_view(c.pattern).find("(?<") == std::string_view::npos) {
      EXPECT_EQ(masked->text, c.pattern);
    }
    EXPECT_EQ(masked->groups.size(), c.groups) << c.pattern;
  }
  const auto comment = mask_pattern("a(?#x", kPrefix, 0, std::nullopt);
  ASSERT_FALSE(comment.has_value());
  EXPECT_EQ(comment.error(), "正则注释缺少结束符。");
}

TEST(PatternMaskTest, Conditionals) {
  const auto named = mask_pattern("(a)?(?(1)b|c)", kPrefix, 0, std::nullopt);
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(named->text, "(a)?(?((?<VantrellRef0>a))(?=)b|c)");
  EXPECT_EQ(named->masks, (std::vector<MaskEntry>{{true, "1"}}));

  const auto expression = mask_pattern("(?(a|b)c|d)(?(?=x)y)", kPrefix, 0, std::nullopt);
  ASSERT_TRUE(expression.has_value()) << expression.error();
  EXPECT_EQ(expression->text, "(?((?:a|b))(?=)c|d)(?((?=x))(?=)y)");

  const auto three = mask_pattern("(?(1)a|b|c)", kPrefix, 0, std::nullopt);
  ASSERT_FALSE(three.has_value());
  EXPECT_EQ(three.error(), "条件组只能包含两个分支，已停止替换。");
  EXPECT_TRUE(mask_pattern("(?(1)a|(b|c))", kPrefix, 0, std::nullopt).has_value());
}

TEST(PatternMaskTest, NumberedBackreferences) {
  struct Case {
    const char* pattern;
    RegexOptions options;
    std::optional<MaskGroupTable> table;
    const char* expected;  // or the failure message
    bool fails;
  };
  MaskGroupTable eleven;
  for (std::int32_t i = 1; i <= 11; ++i) eleven.first_open[i] = static_cast<std::size_t>(i - 1);
  eleven.bound = 12;
  const Case cases[] = {
      {"(a)\\12", 0, std::nullopt, "(a)(?<VantrellRef0>a)", false},  // first pass: every digit
      {"\\12", 0, eleven, "\\x{a}", false},                           // no group 12: octal line feed
      {"\\11", 0, eleven, "(?<VantrellRef0>a)", false},
      {"\\8", 0, table_of({}), "反向引用的分组不存在：8", true},
      {"\\89", 0, table_of({}), "正则八进制转义无效，已停止替换。", true},
      {"\\1777", 0, table_of({}), "\\x{7f}7", false},
      {"\\99999999999", 0, table_of({}), "捕获组编号超过范围，已停止替换。", true},
      {"(a)\\12", ECMAScript, table_of({{1, 0}}), "(a)(?<VantrellRef0>a)2", false},
      {"\\1(a)", ECMAScript, table_of({{1, 2}}), "\\x{1}(a)", false},  // group opens after the reference
      {"\\8", ECMAScript, table_of({}), "\\x{38}", false},
      {"\\400", ECMAScript, table_of({}), "\\x{20}0", false},
      {"\\377", ECMAScript, table_of({}), "\\x{ff}", false},
  };
  for (const Case& c : cases) {
    const auto masked = mask_pattern(c.pattern, kPrefix, c.options, c.table);
    if (c.fails) {
      ASSERT_FALSE(masked.has_value()) << c.pattern;
      EXPECT_EQ(masked.error(), c.expected) << c.pattern;
    } else {
      ASSERT_TRUE(masked.has_value()) << c.pattern << ": " << masked.error();
      EXPECT_EQ(masked->text, c.expected) << c.pattern;
    }
  }
  MaskGroupTable huge;
  huge.first_open[1] = 0;
  huge.bound = 2147483647;
  const auto overflow = mask_pattern("(a)\\99999999999", kPrefix, ECMAScript, huge);
  ASSERT_FALSE(overflow.has_value());
  EXPECT_EQ(overflow.error(), "反向引用编号超过范围，已停止替换。");
}

}  // namespace
}  // namespace vantrell::text_actions
