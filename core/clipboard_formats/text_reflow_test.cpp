#include "core/clipboard_formats/text_reflow.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(StandardTextReflow, RepairsAndJoinsLines) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"A \uFB01ne \uFB00 e\uFB00ect", "A fine ff effect"},
      {"The results in\nTable 2 show.", "The results in Table 2 show."},
      {"as shown in Eq.\n(3) we get", "as shown in Eq.(3) we get"},
      {"\u4E2D\u6587\n\u7EE7\u7EED", "\u4E2D\u6587\u7EE7\u7EED"},
      {"\u4E2D \u6587", "\u4E2D\u6587"},
      {"a b", "a b"},
      {"See Fig.\n3 for details.", "See Fig. 3 for details."},
      {"End.\nNext", "End.\nNext"},
      {"Smith et al.\n- second item", "Smith et al.\n- second item"},
      {"Abstract\nWe study x", "Abstract\nWe study x"},
      {"we study x\nreferences", "we study x\nreferences"},
      {"a\n\n\nb", "a b"},
      {"a\n   \nb", "a b"},
      {"a\r\n\r\nb", "a b"},
      {"[1] Smith, J.\nJournal of X, 2020.\n[2] Doe, K.", "[1] Smith, J. Journal of X, 2020.\n[2] Doe, K."},
      {"[1] Smith, J.\nJournal of X, 2020.\n[3] Doe, K.", "[1] Smith, J.\nJournal of X, 2020.\n[3] Doe, K."},
      {"a\x02"
       "b",
       "a-b"},
      {"a   b", "a b"},
      {"  single line  ", "single line"},
      // A list item is closed before the next capitalised line.
      {"1. first step\ngoes on\nThen prose", "1. first step goes on\nThen prose"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(standard_text_reflow(c.input), c.expected);
  }
}

TEST(StandardTextReflow, OneTrulyEmptyLineLeavesTheInputAlone) {
  EXPECT_EQ(standard_text_reflow("  a\n\nb "), "  a\n\nb ");
}

}  // namespace
}  // namespace vantrell
