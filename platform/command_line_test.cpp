#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace vantrell::platform {
namespace {

TEST(CommandLineTest, SplitsLikeTheSystem) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> words;
  };
  const Case cases[] = {
      {u"", {}},
      {u"clip  show\t-t  Text ", {u"clip", u"show", u"-t", u"Text"}},
      // Program-name rule: quotes end the first word, backslashes are plain.
      {u"\"C:\\Program Files\\a.exe\" x", {u"C:\\Program Files\\a.exe", u"x"}},
      {u"\"a b\"c d", {u"a b", u"c", u"d"}},
      {u"C:\\dir\\\"x y", {u"C:\\dir\\\"x", u"y"}},
      {u"  leading", {u"", u"leading"}},
      {u"\"unterminated name", {u"unterminated name"}},
      // Later words: quotes group, backslashes double before a quote only.
      {u"p \"a b\" c\\d \"\"", {u"p", u"a b", u"c\\d", u""}},
      {u"p a\\\\\"b c\"", {u"p", u"a\\b c"}},
      {u"p a\\\"b c", {u"p", u"a\"b", u"c"}},
      {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},
      {u"p end\\\\", {u"p", u"end\\\\"}},
      // Two quotes inside quotes: a literal quote that closes the quoting.
      {u"p \"a\"\"b c\"", {u"p", u"a\"b", u"c"}},
      {u"p \"\"\"x y\"", {u"p", u"\"x", u"y"}},
      {u"p \"open to the end", {u"p", u"open to the end"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(command_line_to_argv(cases[i].line), cases[i].words) << "case " << i;
  }
}

}  // namespace
}  // namespace vantrell::platform
