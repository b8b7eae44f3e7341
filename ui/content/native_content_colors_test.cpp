#include "ui/content/native_content_colors.h"

#include <gtest/gtest.h>

namespace vantrell::ui {
namespace {

std::string show(const std::optional<Rgba8>& c) {
  if (!c) return "none";
  return std::to_string(c->r) + "," + std::to_string(c->g) + "," + std::to_string(c->b) + "," + std::to_string(c->a);
}

TEST(ContentColors, ParseTable) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"#fff", "255,255,255,255"},
      {"#12345678", "18,52,86,120"},
      {"#ffff", "none"},
      {"#fffff", "none"},
      {"  #000000 ", "0,0,0,255"},
      {"RGB(255 0 0)", "255,0,0,255"},
      {"rgba(1, 2, 3)", "1,2,3,255"},
      {"rgb(1 2 3 / 0.5)", "1,2,3,128"},
      {"rgb(255 0 0 / 50%)", "255,0,0,128"},
      {"rgba(255, 0, 0, 0.5)", "255,0,0,128"},
      {"rgb(0 0 0 / none)", "0,0,0,0"},
      {"rgba(0, 0, 0, none)", "none"},
      {"rgb(100%, 0%, 0%)", "255,0,0,255"},
      {"rgb(255, 0%, 0)", "none"},
      {"rgb(255 0% 0)", "255,0,0,255"},
      {"rgb(1, 2, 3 / 0.5)", "none"},
      {"rgb(1 2)", "none"},
      {"rgb(1 2 3 4)", "none"},
      {"rgb(1 2 3 / 4 / 5)", "none"},
      {"rgb(1,2,3,4,5)", "none"},
      {"rgb(1,2,)", "none"},
      {"rgb(300 -5 0)", "255,0,0,255"},
      {"rgb(.5 0 0)", "1,0,0,255"},
      {"rgb(5. 0 0)", "none"},
      {"rgb(1e400 0 0)", "none"},
      {"rgb(+5 0 0)", "5,0,0,255"},
      {"rgb(1 /* note */ 2 3)", "1,2,3,255"},
      {"rgb(1 /* 2 3)", "none"},
      {"hsl(120 100% 50%)", "0,255,0,255"},
      {"hsl(120 100 50)", "0,255,0,255"},
      {"hsl(120, 100, 50)", "none"},
      {"hsl(0.5turn 100% 50%)", "0,255,255,255"},
      {"hsl(-120 100% 50%)", "0,0,255,255"},
      {"hsl(none 100% 50%)", "255,0,0,255"},
      {"hsl(none, 100%, 50%)", "none"},
      {"hsl(100grad 100% 50%)", "128,255,0,255"},
      {"rgb(1 2 3)x", "none"},
      {"red", "none"},
      {"", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(show(parse_content_color(c.text)), c.want) << c.text;
}

TEST(ContentColors, Numbers) {
  EXPECT_EQ(parse_color_number(".5"), 0.5);
  EXPECT_EQ(parse_color_number("-1.5e2"), -150.0);
  for (const char* bad : {"5.", ".", "5.e3", "1e", "1e+", " 1", "inf", "nan", "0x10", "", "+"}) {
    EXPECT_FALSE(parse_color_number(bad)) << bad;
  }
  EXPECT_EQ(parse_color_hue("100grad", false), 90.0);
  EXPECT_EQ(parse_color_hue("-90deg", false), 270.0);
  EXPECT_FALSE(parse_color_hue("none", false));
}

TEST(ContentColors, Scanning) {
  auto tokens = scan_color_tokens("abc#fff;");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].start, 3u);
  EXPECT_EQ(tokens[0].end, 7u);
  EXPECT_TRUE(scan_color_tokens("#fffg").empty());
  EXPECT_TRUE(scan_color_tokens("#fff_").empty());
  tokens = scan_color_tokens("#ffffff");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].end, 7u);
  tokens = scan_color_tokens("rgb(1 2 3)x");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].text, "rgb(1 2 3)");
  EXPECT_TRUE(scan_color_tokens("rgb(1 2 3").empty());
  tokens = scan_color_tokens("xrgb(1 2) é #abc");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].text, "rgb(1 2)");
  EXPECT_FALSE(tokens[0].color);  // colour-shaped, not a colour
  EXPECT_EQ(show(tokens[1].color), "170,187,204,255");
}

TEST(ContentColors, ScanningBetweenBreaks) {
  std::vector<std::size_t> five = {5};
  EXPECT_TRUE(scan_color_tokens_between("ab#fff", five).empty());
  std::vector<std::size_t> two = {2, 99};
  auto tokens = scan_color_tokens_between("ab#fff", two);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].start, 2u);
  EXPECT_EQ(tokens[0].end, 6u);
  std::vector<std::size_t> inside = {1};  // inside "é": ignored
  EXPECT_EQ(scan_color_tokens_between("é#fff", inside).size(), 1u);
}

TEST(ContentColors, Standalone) {
  auto token = parse_standalone_color("  #fff  ");
  ASSERT_TRUE(token);
  EXPECT_EQ(token->start, 2u);
  EXPECT_EQ(token->end, 6u);
  EXPECT_FALSE(parse_standalone_color("#fff #000"));
  auto shaped = parse_standalone_color("rgb(1 2)");
  ASSERT_TRUE(shaped);
  EXPECT_FALSE(shaped->color);
  EXPECT_FALSE(parse_standalone_color("\xC2\x85#fff"));  // U+0085 is not trimmed
  EXPECT_TRUE(parse_standalone_color("\xEF\xBB\xBF#fff"));  // U+FEFF is
}

TEST(ContentColors, NativeColorForms) {
  EXPECT_EQ(show(parse_native_color("#1234")), "17,34,51,68");
  EXPECT_EQ(show(parse_native_color("rgba(10,20,30,0.5)")), "10,20,30,128");
  EXPECT_EQ(Rgba8(1, 2, 3, 4).word(), 0x04030201u);
}

}  // namespace
}  // namespace vantrell::ui
