#include "core/text_actions/regex/group_numbering.h"

#include <gtest/gtest.h>

namespace vantrell::text_actions {
namespace {

using Numbers = std::map<std::int64_t, std::size_t>;

TEST(GroupNumberingTest, DotNetRules) {
  // (?<n>a)(b): the unnamed group is 1, n is 2.
  const auto named_last = number_groups({std::nullopt, "n", std::nullopt});
  ASSERT_TRUE(named_last.has_value());
  EXPECT_EQ(named_last->numbers, (Numbers{{0, 0}, {1, 2}, {2, 1}}));
  EXPECT_EQ(named_last->slots, (std::vector<std::size_t>{0, 1, 2}));

  // (a)(?<1>b): both are group 1 and share its slot.
  const auto shared = number_groups({std::nullopt, std::nullopt, "1"});
  ASSERT_TRUE(shared.has_value());
  EXPECT_EQ(shared->numbers, (Numbers{{0, 0}, {1, 1}}));
  EXPECT_EQ(shared->slots, (std::vector<std::size_t>{0, 1, 1}));

  // Names take the next free numbers after the explicit ones.
  const auto skipping = number_groups({std::nullopt, "x", "2", std::nullopt, "y"});
  ASSERT_TRUE(skipping.has_value());
  EXPECT_EQ(skipping->numbers, (Numbers{{0, 0}, {1, 3}, {2, 2}, {3, 1}, {4, 4}}));

  // "01" repeats group 1.
  const auto repeat = number_groups({std::nullopt, std::nullopt, "01"});
  ASSERT_TRUE(repeat.has_value());
  EXPECT_EQ(repeat->slots, (std::vector<std::size_t>{0, 1, 1}));
}

TEST(GroupNumberingTest, Refusals) {
  struct Case {
    CaptureNames names;
    const char* message;
  };
  const Case cases[] = {
      {{std::nullopt, "2147483648"}, "捕获组编号必须在 1 到 2147483647 之间：2147483648，已停止替换。"},
      {{std::nullopt, "99999999999999999999999"},
       "捕获组编号必须在 1 到 2147483647 之间：99999999999999999999999，已停止替换。"},
      {{std::nullopt, "0"}, "捕获组编号必须在 1 到 2147483647 之间：0，已停止替换。"},
      {{std::nullopt, "02"}, "捕获组编号尚未定义：02，已停止替换。"},
  };
  for (const Case& c : cases) {
    const auto result = number_groups(c.names);
    ASSERT_FALSE(result.has_value()) << c.message;
    EXPECT_EQ(result.error(), c.message);
  }
}

TEST(GroupNumberingTest, ResolvesReferences) {
  const CaptureNames names{std::nullopt, "n", std::nullopt};
  const auto numbering = *number_groups(names);
  EXPECT_EQ(resolve_group_reference("1", names, numbering), 2u);
  EXPECT_EQ(resolve_group_reference("2", names, numbering), 1u);
  EXPECT_EQ(resolve_group_reference("n", names, numbering), 1u);
  EXPECT_EQ(resolve_group_reference("0", names, numbering), 0u);
  EXPECT_FALSE(resolve_group_reference("3", names, numbering).has_value());
  EXPECT_FALSE(resolve_group_reference("N", names, numbering).has_value());
  EXPECT_FALSE(resolve_group_reference("99999999999999999999999", names, numbering).has_value());
}

}  // namespace
}  // namespace vantrell::text_actions
