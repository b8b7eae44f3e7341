#include "core/text_actions/regex/pattern_translation.h"

#include <gtest/gtest.h>

#include "core/text_actions/regex/inline_option_group.h"
#include "core/text_actions/regex/pattern_chars.h"

namespace vantrell::text_actions {
namespace {

using namespace regex_option;

struct Case {
  const char* pattern;
  RegexOptions options;
  const char* expected;  // nullptr: the translation fails
};

void expect_translations(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const auto result = translate_pattern(c.pattern, c.options);
    if (c.expected == nullptr) {
      ASSERT_FALSE(result.has_value()) << c.pattern << " gave " << *result;
      EXPECT_EQ(result.error(), "正则字符类无效，已停止替换。") << c.pattern;
    } else {
      ASSERT_TRUE(result.has_value()) << c.pattern << ": " << result.error();
      EXPECT_EQ(*result, c.expected) << c.pattern;
    }
  }
}

TEST(PatternTranslationTest, DefaultForm) {
  expect_translations({
      {"a.b+(c|d)$", 0, "a.b+(c|d)$"},
      {"[]a]", 0, "[[\\x{5d}\\x{61}]]"},
      {"[^]a]", 0, "[[^\\x{5d}\\x{61}]]"},
      {"[a-]", 0, "[[\\x{61}\\x{2d}]]"},
      {"[^a-c]", 0, "[[^\\x{61}-\\x{63}]]"},
      {"[z-a]", 0, nullptr},
      {"[\\w-]", 0, "[[[\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]\\x{2d}]]"},
      {"[\\W\\d\\s]", 0, "[[[^\\p{L}\\p{Mn}\\p{Nd}\\p{Pc}]\\d\\s]]"},
      {"[a-z-[aeiou]]", 0, "[[\\x{61}-\\x{7a}]--[[\\x{61}\\x{65}\\x{69}\\x{6f}\\x{75}]]]"},
      {"[a-[b]]", 0, "[[\\x{61}]--[[\\x{62}]]]"},
      {"[a-z-[aeiou]", 0, nullptr},  // the subtraction's closing bracket is missing
      {"[a-\\d]", 0, nullptr},        // a class text cannot end a range
      {"[\\p{Lu}\\P{IsGreek}]", 0, "[[\\p{Lu}\\P{IsGreek}]]"},
      {"[\\p{Foo}]", 0, nullptr},
      {"[\\p{Lu]", 0, nullptr},
      {"[\\pL]", 0, nullptr},
      {"\\x{41}", 0, nullptr},
      {"\\x41", 0, "\\x{41}"},
      {"\\x4", 0, nullptr},
      {"\\u00e9", 0, "\\x{e9}"},
      {"\\ud800", 0, nullptr},
      {"\\cm", 0, "\\x{d}"},
      {"\\c@", 0, "\\x{0}"},
      {"\\c1", 0, nullptr},
      {"\\0", 0, "\\x{0}"},
      {"\\e\\a", 0, "\\x{1b}\\x{7}"},
      {"[\\777]", 0, "[[\\x{ff}]]"},
      {"\\w\\1\\k<a>\\G\\b\\p{L}\\.", 0, "\\w\\1\\k<a>\\G\\b\\p{L}\\."},
      {"[\\q]", 0, nullptr},
      {"[\\.]", 0, "[[\\x{2e}]]"},
      {"[\\b\\-]", 0, "[[\\x{8}\\x{2d}]]"},
      {"[\\--a]", 0, "[[\\x{2d}\\x{2d}\\x{61}]]"},  // an escaped hyphen starts no range
      {"[é-ü]", 0, "[[\\x{e9}-\\x{fc}]]"},
      {"[abc", 0, nullptr},
      {"(?#x", 0, nullptr},
      {"(?#a[)b", 0, "(?#a[)b"},
      {"ab\\", 0, nullptr},
      {"a\\é", 0, "a\\é"},
  });
}

TEST(PatternTranslationTest, IgnorePatternWhitespaceScopes) {
  expect_translations({
      {"a # note [", IgnorePatternWhitespace, "a # note ["},
      {"a # [\n[b]", IgnorePatternWhitespace, "a # [\n[[\\x{62}]]"},
      {"[ ]", IgnorePatternWhitespace, "[[\\x{20}]]"},
      {"# [", 0, nullptr},  // without x mode # is a character and the class is open
      {"(?x:#)[a]", 0, "(?x:#)[a]"},  // the comment runs to the line end, past the ")"
      {"(?x:# c\n)[a]", 0, "(?x:# c\n)[[\\x{61}]]"},
      {"(?x:a)# [", 0, nullptr},          // the scoped group ends x mode
      {"((?x)# [\n)[b]", 0, "((?x)# [\n)[[\\x{62}]]"},
      {"((?x))# [", 0, nullptr},          // ends with the enclosing group
      {"(?x)a # [", 0, "(?x)a # ["},
      {"(?-x)# [", IgnorePatternWhitespace, nullptr},
  });
}

TEST(PatternTranslationTest, EcmaScriptForm) {
  const std::string word = "[A-Za-z0-9_\\x{130}]";
  const std::string boundary = "(?-i:(?:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + ")))";
  const std::string non_boundary = "(?-i:(?:(?<=" + word + ")(?=" + word + ")|(?<!" + word + ")(?!" + word + ")))";
  const std::string case_word = "(?-i:" + word + ")";
  expect_translations({
      {"ab", ECMAScript | IgnoreCase, "(?-i:[\\x{61}\\x{41}])(?-i:[\\x{62}\\x{42}])"},
      {"ab", ECMAScript, "ab"},
      {"1-", ECMAScript | IgnoreCase, "1-"},
      {"i", ECMAScript | IgnoreCase, "(?-i:[\\x{49}\\x{69}\\x{130}])"},
      {"i", ECMAScript | IgnoreCase | CultureInvariant, "(?-i:[\\x{69}\\x{49}])"},
      {"ß", ECMAScript | IgnoreCase, "(?-i:[\\x{df}\\x{1e9e}])"},
      {"(?<Ab>x)", ECMAScript | IgnoreCase, "(?<Ab>(?-i:[\\x{78}\\x{58}]))"},
      {"(?'Ab'x)", ECMAScript, "(?'Ab'x)"},
      {"(?<=a)", ECMAScript, "(?<=a)"},
      {"(?-i)a", ECMAScript | IgnoreCase, "(?-i)a"},
      {"(?i:a)a", ECMAScript, "(?i:(?-i:[\\x{61}\\x{41}]))a"},
      {"(a)(?(1)b)", ECMAScript, "(a)(?(1)b)"},
      {"(?(name)b)", ECMAScript, "(?(name)b)"},
      {"\\x41", ECMAScript | IgnoreCase, "(?-i:[\\x{61}\\x{41}])"},
      {"\\x41", ECMAScript, "\\x{41}"},
      {"\\x{41}", ECMAScript, nullptr},
      {"\\.", ECMAScript, "\\x{2e}"},
      {"\\q", ECMAScript, "\\x{71}"},
      {"\\1\\9\\A\\G\\Z\\z", ECMAScript, "\\1\\9\\A\\G\\Z\\z"},
      {"\\p{Lu}\\p", ECMAScript, "\\p{Lu}\\p"},
      {"\\k<n>\\k'n'\\k", ECMAScript, "\\k<n>\\k'n'\\k"},
      {"\\k<n", ECMAScript, nullptr},
      {"\\p{Lu", ECMAScript, nullptr},
      {"\\d\\D", ECMAScript, "(?-i:[0-9])(?-i:[^0-9])"},
      {"\\s\\S", ECMAScript, "(?-i:[\\x{9}-\\x{d}\\x{20}])(?-i:[^\\x{9}-\\x{d}\\x{20}])"},
      {"\\b", ECMAScript, boundary.c_str()},
      {"\\B", ECMAScript, non_boundary.c_str()},
      {"[\\b\\B]", ECMAScript, "(?-i:[\\x{8}\\x{42}])"},
      {"[\\400]", ECMAScript, "(?-i:[\\x{20}\\x{30}])"},
      {"[\\377\\8]", ECMAScript, "(?-i:[\\x{ff}\\x{38}])"},
      {"\\0", ECMAScript, "\\x{0}"},
      {"[a-c]", ECMAScript, "(?-i:[\\x{61}-\\x{63}])"},
      {"[^]", ECMAScript, "(?-i:[\\s\\S])"},
      {"[]a]", ECMAScript, "(?-i:[\\x{5d}\\x{61}])"},
      {"[\\d]", ECMAScript, "(?-i:[[0-9]])"},
      {"[a-z-[aeiou]]", ECMAScript,
       "(?-i:[[\\x{61}-\\x{7a}]--[\\x{61}\\x{65}\\x{69}\\x{6f}\\x{75}]])"},
      {"[a-c]", ECMAScript | IgnoreCase, "(?-i:[\\x{61}-\\x{63}\\x{61}\\x{41}\\x{62}\\x{42}\\x{63}\\x{43}])"},
      {"[^a]", ECMAScript | IgnoreCase, "(?-i:[^\\x{61}\\x{61}\\x{41}])"},
      {"[z-a]", ECMAScript, nullptr},
      {"[a", ECMAScript, nullptr},
      {"(?<a", ECMAScript, nullptr},
  });
  // \W's text differs from \w's only by the caret.
  const auto both = translate_pattern("\\w\\W", ECMAScript);
  ASSERT_TRUE(both.has_value());
  EXPECT_EQ(*both, case_word + "(?-i:[^A-Za-z0-9_\\x{130}])");
}

TEST(PatternTranslationTest, InlineOptionGroups) {
  const auto group = read_inline_option_group("a(?i-x:b)", 1, true);
  ASSERT_TRUE(group.has_value());
  EXPECT_EQ(group->end, 7u);
  EXPECT_FALSE(group->ignore_whitespace);
  EXPECT_TRUE(group->scoped);
  const auto plain = read_inline_option_group("(?m)", 0, true);
  ASSERT_TRUE(plain.has_value());
  EXPECT_TRUE(plain->ignore_whitespace);  // no x: the mode stays
  EXPECT_FALSE(plain->scoped);
  for (const char* none : {"(?)", "(?-)", "(?:a)", "(?<n>a)", "(?i", "(a)", "(?iq)"}) {
    EXPECT_FALSE(read_inline_option_group(none, 0, false).has_value()) << none;
  }
}

TEST(PatternTranslationTest, CharacterTests) {
  EXPECT_TRUE(is_boundary_word_char(U'a'));
  EXPECT_TRUE(is_boundary_word_char(U'_'));
  EXPECT_TRUE(is_boundary_word_char(U'中'));
  EXPECT_TRUE(is_boundary_word_char(0x200D));
  EXPECT_TRUE(is_boundary_word_char(0x0301));  // combining acute, Mn
  EXPECT_FALSE(is_boundary_word_char(U'.'));
  EXPECT_FALSE(is_boundary_word_char(U'-'));
  EXPECT_TRUE(is_unicode_category_name("Lu"));
  EXPECT_TRUE(is_unicode_category_name("Z"));
  EXPECT_FALSE(is_unicode_category_name("IsGreek"));
  EXPECT_FALSE(is_unicode_category_name("lu"));
  EXPECT_TRUE(is_group_name("name_1"));
  EXPECT_TRUE(is_group_name("_x"));
  EXPECT_FALSE(is_group_name("1x"));
  EXPECT_FALSE(is_group_name(""));
}

}  // namespace
}  // namespace vantrell::text_actions
