#include "ui/html_preview/html_preview_style.h"

#include <gtest/gtest.h>

namespace vantrell::ui {
namespace {

HtmlPreviewNode element(std::string name, std::vector<html::Attribute> attributes = {}) {
  HtmlPreviewNode node;
  node.name = std::move(name);
  node.attributes = std::move(attributes);
  return node;
}

HtmlInlineStyle styled(const std::string& name, const std::string& declarations, HtmlInlineStyle parent = {}) {
  return compute_inline_style(parent, element(name, {{"style", declarations}}));
}

TEST(HtmlPreviewStyle, WeightsAndFontSizes) {
  EXPECT_EQ(styled("b", "font-weight: normal").font_weight, 400);
  EXPECT_EQ(styled("strong", "font-weight: 550").font_weight, 550);
  EXPECT_EQ(styled("span", "font-weight: 0").font_weight, 400);
  EXPECT_EQ(styled("b", "font-weight: 1001").font_weight, 700);

  struct Case {
    std::string size;
    std::optional<float> want;
  } fonts[] = {{"+1", 18}, {"-1", 13}, {"0", 10}, {"-9", 10}, {"12", 48}, {"2.5", std::nullopt}, {"", std::nullopt}};
  for (const auto& c : fonts) {
    EXPECT_EQ(compute_inline_style({}, element("font", {{"size", c.size}})).font_size, c.want) << c.size;
  }
  HtmlInlineStyle twenty;
  twenty.font_size = 20;
  EXPECT_EQ(compute_inline_style(twenty, element("h2")).font_size, 30);
  EXPECT_EQ(compute_inline_style({}, element("h2")).font_size, 21);
  HtmlInlineStyle sixty;
  sixty.font_size = 60;
  EXPECT_EQ(compute_inline_style(sixty, element("h1")).font_size, 96);

  struct SizeCase {
    std::string text;
    std::optional<float> want;
  } sizes[] = {{"200px", 96}, {"2px", 6}, {"0", std::nullopt}, {"-3px", std::nullopt}, {"1.5rem", 21}, {"x-large", 24},
               {"12pt", 16}};
  for (const auto& c : sizes) EXPECT_EQ(parse_font_size(c.text, 14), c.want) << c.text;
  EXPECT_EQ(parse_font_size("150%", 20), 30);
}

TEST(HtmlPreviewStyle, Colours) {
  struct Case {
    std::string text;
    std::optional<RGBA8> want;
  } cases[] = {
      {"#F00", RGBA8{255, 0, 0, 255}},          {"#ff000080", RGBA8{255, 0, 0, 128}},
      {"#abcd", RGBA8{170, 187, 204, 221}},     {"#ab", std::nullopt},
      {"rgb(100%, 0%, 0%)", RGBA8{255, 0, 0, 255}}, {"rgb(300 -5 10)", RGBA8{255, 0, 10, 255}},
      {"rgba(0,0,0,0.5)", RGBA8{0, 0, 0, 128}}, {"rgb(0 0 0 / 50%)", RGBA8{0, 0, 0, 128}},
      {"rgb(1,2)", std::nullopt},               {"hsl(0,0%,0%)", std::nullopt},
      {" Transparent ", RGBA8{0, 0, 0, 0}},     {"rebeccapurple", RGBA8{102, 51, 153, 255}},
      {"chartreuse", std::nullopt},             {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_css_color(c.text), c.want) << c.text;
  EXPECT_EQ(styled("span", "color: red !important").color, (RGBA8{255, 0, 0, 255}));
  EXPECT_EQ(styled("span", "color: red !IMPORTANT").color, std::nullopt);
  HtmlInlineStyle blue;
  blue.background = RGBA8{0, 0, 255, 255};
  EXPECT_EQ(compute_inline_style(blue, element("mark")).background, (RGBA8{255, 255, 0, 255}));
}

TEST(HtmlPreviewStyle, HidingDecorationsFamiliesAndWhiteSpace) {
  EXPECT_TRUE(styled("span", "display: NONE").hidden);
  HtmlInlineStyle hidden;
  hidden.hidden = true;
  EXPECT_TRUE(styled("span", "visibility: visible", hidden).hidden);
  EXPECT_TRUE(compute_inline_style({}, element("span", {{"hidden", ""}})).hidden);
  HtmlInlineStyle underlined = compute_inline_style({}, element("u"));
  EXPECT_TRUE(styled("span", "text-decoration: none", underlined).underline);
  EXPECT_TRUE(styled("span", "text-decoration: underline line-through").strikethrough);
  EXPECT_EQ(styled("span", "font-family: 'Segoe UI', sans-serif").font_family, "Segoe UI");
  HtmlInlineStyle family;
  family.font_family = "Arial";
  EXPECT_EQ(styled("span", "font-family: ''", family).font_family, std::nullopt);
  EXPECT_EQ(styled("span", "white-space: pre-line").white_space, HtmlWhiteSpace::PreLine);
  EXPECT_EQ(styled("span", "white-space: pre-wrap").white_space, HtmlWhiteSpace::Pre);
  EXPECT_EQ(compute_inline_style({}, element("pre")).white_space, HtmlWhiteSpace::Pre);
  EXPECT_EQ(compute_inline_style({}, element("div", {{"align", "CENTER"}})).align, HtmlTextAlign::Center);
  EXPECT_EQ(styled("p", "text-align: end").align, HtmlTextAlign::Right);
}

}  // namespace
}  // namespace vantrell::ui
