#include "ui/content/window_glass.h"

#include <cmath>

#include <gtest/gtest.h>

#include "ui/toolkit/theme_color.h"

namespace vantrell::ui {
namespace {

TEST(WindowGlass, MixAndOpacityTable) {
  EXPECT_EQ(mix_theme_colors("#FFFFFF", "#000000", 0.5), "#808080FF");
  EXPECT_EQ(mix_theme_colors("#FF000080", "#0000FF", 0.5), "#5500AAC0");
  EXPECT_EQ(mix_theme_colors("#FF000000", "#00FF0000", 0.5), "#00000000");
  EXPECT_EQ(mix_theme_colors("#10203040", "#50607080", 0), "#10203040");
  EXPECT_EQ(mix_theme_colors("#10203040", "#50607080", 1), "#50607080");
  EXPECT_EQ(mix_theme_colors("#abcdef", "#ABCDEF", 0.3), "#ABCDEFFF");

  struct Case {
    std::string_view color;
    std::uint8_t percentage;
    float opacity;
    std::string_view want;
  } cases[] = {
      {"#FFFFFF", 0, 1.0f, "#FFFFFFFF"},   {"#FFFFFF", 100, 1.0f, "#FFFFFF26"}, {"#FFFFFF", 70, 1.0f, "#FFFFFF67"},
      {"#FFFFFF", 200, 1.0f, "#FFFFFF00"}, {"#262626", 70, 0.72f, "#2626264A"}, {"#FFFFFF80", 0, 1.0f, "#FFFFFF80"},
      {"#FFFFFF", 0, 1.5f, "#FFFFFFFF"},   {"#FFFFFF", 0, -1.0f, "#FFFFFF00"}, {"#ffffff", 0, std::nanf(""), "#FFFFFF00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(theme_color_with_opacity(c.color, c.percentage, c.opacity), c.want) << c.color << " " << +c.percentage;
  }
}

ThemeTokens dark() {
  auto tokens = parse_design_tokens(builtin_design_tokens_document());
  return tokens->themes.dark;
}

TEST(WindowGlass, DarkThemeTokens) {
  ThemeTokens t = dark();
  ASSERT_EQ(t.surface, "#262626");
  ThemeTokens glass = glass_theme_tokens(t, 70);
  EXPECT_EQ(glass.background, "#00000000");
  EXPECT_EQ(glass.surface, "#2626264A");
  EXPECT_EQ(glass.secondary, "#2A2A2A46");
  EXPECT_EQ(glass.search_background, "#2A2A2A46");
  EXPECT_EQ(glass.tertiary, "#3434343E");
  EXPECT_EQ(glass.selected, "#394C674C");
  EXPECT_EQ(glass.hover, "#2B2B2B4E");
  EXPECT_EQ(glass.tab_active, theme_color_with_opacity(mix_theme_colors(t.tertiary, t.accent, 0.30), 70, 0.68f));
  EXPECT_EQ(glass.title_active, glass.tab_active);
  EXPECT_EQ(glass.text, t.text);
  EXPECT_EQ(glass.accent, t.accent);
  ThemeTokens clear = glass_theme_tokens(t, 0);
  EXPECT_EQ(clear.surface, "#262626B8");
  EXPECT_EQ(clear.selected, "#394C67BD");

  auto [fill, border] = glass_panel_colors(t, 70);
  EXPECT_EQ(fill, parse_theme_color("#F4F4F40A"));
  EXPECT_EQ(border, parse_theme_color("#3F3F3F1D"));
  auto [soft, strong] = glass_accent_tints(t, 70);
  EXPECT_EQ(soft, parse_theme_color("#2F343B51"));
  EXPECT_EQ(strong, parse_theme_color("#3745594E"));
}

}  // namespace
}  // namespace vantrell::ui
