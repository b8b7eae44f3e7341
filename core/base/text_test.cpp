#include "core/base/text.h"

#include <gtest/gtest.h>

namespace vantrell::text {
namespace {

TEST(Trim, RemovesEveryUnicodeWhiteSpaceKind) {
  EXPECT_EQ(trim("\u3000 a b\t\u205F"), "a b");
  EXPECT_EQ(trim("\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u0085x\r\n"), "x");
  // Zero-width space and BOM are not White_Space.
  EXPECT_EQ(trim("\u200Bx\uFEFF"), "\u200Bx\uFEFF");
  EXPECT_TRUE(is_blank(" \u3000\n"));
  EXPECT_FALSE(is_blank(" .\u3000"));
  EXPECT_EQ(trim(""), "");
}

TEST(Trim, LeavesInvalidBytesAlone) {
  EXPECT_EQ(trim(" \xff "), "\xff");
  EXPECT_EQ(trim_end("a\xe3\x80"), "a\xe3\x80");
}

TEST(AsciiFold, ChangesOnlyLatinCapitals) {
  EXPECT_EQ(ascii_lower("ÄBC-Éz"), "Äbc-Éz");
  EXPECT_TRUE(equals_ascii_ci("Hello", "hELLO"));
  EXPECT_FALSE(equals_ascii_ci("É", "é"));
  EXPECT_TRUE(starts_with_ascii_ci("FILE:///x", "file://"));
}

TEST(Scalars, CountAndCutOnBoundaries) {
  const std::string s = "a中😀b";  // 1 + 3 + 4 + 1 bytes
  EXPECT_EQ(scalar_count(s), 4u);
  EXPECT_EQ(take_scalars(s, 2), "a中");
  EXPECT_EQ(take_scalars(s, 10), s);
  for (std::size_t n = 0; n <= s.size(); ++n) {
    EXPECT_TRUE(is_valid_utf8(take_bytes(s, n))) << n;
  }
  EXPECT_EQ(take_bytes(s, 6), "a中");
  EXPECT_EQ(scalar_count("\xff\xfe"), 2u);
}

TEST(Utf16, RoundTripsAndHandlesInvalidInput) {
  const std::string s = "x😀中";
  std::u16string u = utf8_to_utf16(s);
  ASSERT_EQ(u.size(), 4u);
  EXPECT_EQ(utf16_length(s), 4u);
  EXPECT_EQ(utf16_to_utf8(u), s);

  EXPECT_FALSE(utf8_to_utf16_strict("a\xc0\xaf").has_value());  // overlong '/'
  EXPECT_FALSE(utf8_to_utf16_strict("\xed\xa0\x80").has_value());  // encoded surrogate
  EXPECT_EQ(utf8_to_utf16("a\xff"), u"a\uFFFD");
  // ASCII runs between other characters, at both ends.
  EXPECT_EQ(utf8_to_utf16("ab\xff中cd😀"), u"ab\uFFFD中cd😀");
  EXPECT_EQ(utf16_to_utf8(u"中ab😀cd"), "中ab😀cd");

  std::u16string lone = {u'a', char16_t(0xD800)};
  EXPECT_FALSE(utf16_to_utf8_strict(lone).has_value());
  EXPECT_EQ(utf16_to_utf8(lone), "a\uFFFD");
  EXPECT_EQ(sanitize_utf8("ok\x80"), "ok\uFFFD");
}

TEST(EscapeXmlText, EscapesTheFourMarkupCharactersOnly) {
  EXPECT_EQ(escape_xml_text(R"(a&b"c<d>e'f)"), "a&amp;b&quot;c&lt;d&gt;e'f");
  EXPECT_EQ(escape_xml_text("&amp;"), "&amp;amp;");
}

}  // namespace
}  // namespace vantrell::text
