#include "ui/toolkit/theme_color.h"

#include <gtest/gtest.h>

namespace vantrell::ui {
namespace {

void expect_hsla(std::string_view text, Hsla want) {
  const Hsla got = parse_theme_color(text);
  EXPECT_NEAR(got.h, want.h, 1e-4) << text;
  EXPECT_NEAR(got.s, want.s, 1e-4) << text;
  EXPECT_NEAR(got.l, want.l, 1e-4) << text;
  EXPECT_NEAR(got.a, want.a, 1e-4) << text;
}

TEST(ParseThemeColor, ValidColoursConvertExactly) {
  expect_hsla("#ffffff", {0, 0, 1, 1});
  expect_hsla("#3e7cf0", {0.6086f, 0.8558f, 0.5922f, 1});
  expect_hsla("##3e7cf0", {0.6086f, 0.8558f, 0.5922f, 1});
  expect_hsla("#3E7CF0", {0.6086f, 0.8558f, 0.5922f, 1});
  expect_hsla("#00000080", {0, 0, 0, 128.0f / 255});
  expect_hsla("#000000", {0, 0, 0, 1});
  expect_hsla("#808080", {0, 0, 128.0f / 255, 1});
  expect_hsla("#ff0000", {0, 1, 0.5f, 1});
  expect_hsla("#00ff00", {1.0f / 3, 1, 0.5f, 1});
  expect_hsla("#0000ff", {2.0f / 3, 1, 0.5f, 1});
  expect_hsla("#ff00ff", {5.0f / 6, 1, 0.5f, 1});
  expect_hsla("#11223344", {0.5833f, 0.5f, 0.1333f, 0x44 / 255.0f});
  expect_hsla("#+ff0000", {0, 1, 0.5f, 1});
  // Another length is RRGGBB in the lowest bytes.
  EXPECT_EQ(parse_theme_color("#fff"), rgb(0x000FFF));
}

TEST(ParseThemeColor, TextsThatAreNoColourGiveTheFallback) {
  for (std::string_view bad : {"", "#", "red", "#12345g", "#1234567890", "#+", "#-12", "#ff 00 00"}) {
    EXPECT_EQ(parse_theme_color(bad), kThemeColorFallback) << bad;
  }
}

}  // namespace
}  // namespace vantrell::ui
