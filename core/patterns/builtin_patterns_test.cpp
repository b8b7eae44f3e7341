#include "core/patterns/builtin_patterns.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vantrell::builtin_patterns {
namespace {

struct Case {
  const Pattern& (*pattern)();
  const char* subject;
  bool matches;
};

TEST(BuiltinPatterns, ListedMatches) {
  const Case cases[] = {
      {sentence_end, "the end。", true},
      {sentence_end, "path\\", true},
      {sentence_end, "trailing ", true},
      {sentence_end, "a word", false},
      {section_title, "A b s t r a c t", true},
      {section_title, "参 考 文 献", true},
      {section_title, "Introduction", true},
      {section_title, "Introduction to things", false},
      {list_item, "1.2 Methods", true},
      {list_item, "[12] Smith", true},
      {list_item, "(iv) fourth", true},
      {list_item, "3）item", true},
      {list_item, "12 apples", false},
      {icon_spec, "fa:Light_star:#ff0000", true},
      {icon_spec, "solid_home", true},
      {icon_spec, "Light_", false},
      {icon_spec, "Duotone_star", false},
      {word_character, "é", true},
      {word_character, "\u200d", true},
      {word_character, "-", false},
      {group_name, "név_1", true},
      {group_name, "1name", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pattern().matches(c.subject), c.matches) << c.subject;
}

TEST(BuiltinPatterns, PlaceholderFindsTheInnermostNonEmptyExpression) {
  const Pattern& placeholder = expression_placeholder();
  auto group = [&](std::string_view subject) -> std::string {
    auto m = placeholder.find(subject);
    return m ? std::string(*m->group_text(subject, 1)) : "<none>";
  };
  EXPECT_EQ(group("run {name} now"), "name");
  EXPECT_EQ(group("{outer {inner} x}"), "inner");
  EXPECT_EQ(group("{}"), "<none>");
  EXPECT_EQ(group("{a^b}"), "<none>");
}

TEST(BuiltinPatterns, MarkupPatternsTakeTheirGroups) {
  const std::string tag = R"(<img src="a>b.png" alt='x' width=3>)";
  auto token = markup_token().find(tag);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->whole().end, tag.size());  // the quoted ">" does not end the tag
  auto name = tag_name().find("</ DIV class>");
  ASSERT_TRUE(name);
  EXPECT_EQ(*name->group_text("</ DIV class>", 1), "/");
  EXPECT_EQ(*name->group_text("</ DIV class>", 2), "DIV");
  const std::string style = "background: URL( 'pic.png' )";
  auto address = style_address().find(style);
  ASSERT_TRUE(address);
  EXPECT_EQ(*address->group_text(style, 2), "pic.png");
  auto reference = character_reference().find("a &amp; b");
  ASSERT_TRUE(reference);
  EXPECT_EQ(*reference->group_text("a &amp; b", 1), "amp");
}

TEST(BuiltinPatterns, ConcurrentFirstUseSharesOneValue) {
  std::vector<const Pattern*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = &markup_attribute(); });
  for (auto& t : threads) t.join();
  for (const Pattern* p : seen) EXPECT_EQ(p, seen.front());
}

}  // namespace
}  // namespace vantrell::builtin_patterns
