#include "core/text_actions/text_escapes.h"

#include <gtest/gtest.h>

namespace vantrell::text_actions {
namespace {

TEST(TextEscapesTest, ExpandsOnlyCrLfTab) {
  EXPECT_EQ(expand_text_escapes("a\\r\\nb\\tc", true), "a\r\nb\tc");
  EXPECT_EQ(expand_text_escapes("a\\r\\nb\\tc", false), "a\\r\\nb\\tc");
  EXPECT_EQ(expand_text_escapes("\\\\n", true), "\\\n");  // a doubled backslash is no escape
  EXPECT_EQ(expand_text_escapes("\\x\\\\", true), "\\x\\\\");
  EXPECT_EQ(expand_text_escapes("", true), "");
}

}  // namespace
}  // namespace vantrell::text_actions
