#include "ui/toolkit/text_ranges.h"

#include <gtest/gtest.h>

namespace vantrell::ui {
namespace {

TEST(TextRanges, Utf16RangesBecomeByteRanges) {
  const std::string emoji = "a\xF0\x9F\x98\x80" "b";  // a, U+1F600, b: 6 bytes, 4 units
  struct Case {
    std::string text;
    std::size_t a, b;
    ByteRange want;
  };
  for (const Case& c : {Case{emoji, 1, 3, {1, 5}}, Case{emoji, 2, 2, {1, 1}}, Case{emoji, 1, 2, {1, 5}},
                        Case{emoji, 3, 1, {1, 5}}, Case{emoji, 0, 4, {0, 6}}, Case{"abc", 10, 20, {3, 3}},
                        Case{"", 0, 5, {0, 0}}, Case{"", 3, 3, {0, 0}}, Case{"\xC3\xA9x", 1, 2, {2, 3}}}) {
    EXPECT_EQ(utf16_range_to_byte_range(c.text, c.a, c.b), c.want) << c.text << " " << c.a << "," << c.b;
  }
}

TEST(TextRanges, ByteRangesGoOutAsUtf16) {
  const std::string text = "a\xF0\x9F\x98\x80" "b";
  EXPECT_EQ(input_text_range(text, {1, 5}), (Utf16Range{1, 3}));
  EXPECT_EQ(input_text_range(text, {2, 99}), (Utf16Range{1, 4}));  // inside a character, past the end
  EXPECT_EQ(clamp_to_char_boundary(text, 3), 1u);
}

TEST(TextRanges, SingleLineKeepsTheByteLength) {
  EXPECT_EQ(to_single_line("a\r\nb"), "a  b");
  EXPECT_EQ(to_single_line("x\ny\rz"), "x y z");
  EXPECT_EQ(to_single_line("plain"), "plain");
}

}  // namespace
}  // namespace vantrell::ui
