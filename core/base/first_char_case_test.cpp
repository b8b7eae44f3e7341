#include "core/base/first_char_case.h"

#include <gtest/gtest.h>

namespace vantrell::text {
namespace {

TEST(FirstCharCase, FullMappingOfTheFirstCharacterOnly) {
  EXPECT_EQ(upper_first_char("ßtraße"), "SStraße");
  EXPECT_EQ(upper_first_char("clipConfig"), "ClipConfig");
  EXPECT_EQ(lower_first_char("ClipConfig"), "clipConfig");
  EXPECT_EQ(lower_first_char("ÉtatX"), "étatX");
  EXPECT_EQ(lower_first_char("İx"), "i\u0307x");
  EXPECT_EQ(upper_first_char(""), "");
  EXPECT_EQ(upper_first_char("9lives"), "9lives");
  EXPECT_EQ(upper_first_char("\xFFrest"), "\xFFrest");
}

}  // namespace
}  // namespace vantrell::text
