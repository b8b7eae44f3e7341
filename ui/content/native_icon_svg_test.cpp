#include "ui/content/native_icon_svg.h"

#include <gtest/gtest.h>

#include "core/image/png_encode.h"
#include "core/image/testing/image_fixtures.h"

namespace vantrell::ui {
namespace {

std::string check(std::string_view source) {
  auto scan = svg_icon_markup_check(source);
  return scan ? std::string() : scan.error();
}

std::string png_data_url() {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  auto png = image::encode_png(image::testing::pattern_image(2, 2)).value();
  std::string out = "data:image/png;base64,";
  for (std::size_t i = 0; i < png.size(); i += 3) {
    std::uint32_t n = png[i] << 16 | (i + 1 < png.size() ? png[i + 1] << 8 : 0) | (i + 2 < png.size() ? png[i + 2] : 0);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += i + 1 < png.size() ? kAlphabet[n >> 6 & 63] : '=';
    out += i + 2 < png.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

const std::string kBox = "<svg viewBox='0 0 24 24'>";

TEST(SvgIcons, RootDetection) {
  EXPECT_EQ(check(""), "SVG icon source exceeds the 8 MiB limit");
  std::string max = kBox + "</svg>";
  max.resize(kSvgSourceMaxBytes, ' ');
  EXPECT_EQ(check(max), "");
  EXPECT_EQ(check(max + " "), "SVG icon source exceeds the 8 MiB limit");
  EXPECT_EQ(check("\xFF<svg>"), "SVG icon must be UTF-8");
  EXPECT_EQ(check("\xEF\xBB\xBF\xEF\xBB\xBF \n<?xml version='1.0'?> <!-- a --><!--> <svg viewBox='0 0 1 1'/>"), "");
  EXPECT_EQ(check("<?xml version='1.0'?><!-- a --><?xml version='1.0'?><svg/>"), "Image source has no SVG root");
  EXPECT_EQ(check("<?xml version='1.0'"), "Incomplete SVG XML declaration");
  EXPECT_EQ(check("<!-- open <svg/>"), "Incomplete SVG leading comment");
  EXPECT_EQ(check("<SVG viewBox='0 0 1 1'/>"), "Image source has no SVG root");
  EXPECT_EQ(check("<svgx/>"), "Image source has no SVG root");
  EXPECT_EQ(check("<!DOCTYPE svg><svg/>"), "Image source has no SVG root");
  EXPECT_EQ(check("<svg viewBox='0 0 1 1'>"), "Incomplete SVG root");
}

TEST(SvgIcons, IntrinsicSize) {
  struct Case {
    std::string root;
    std::string error;
    double width = 0, height = 0;
  } cases[] = {
      {"<svg width='100%' height='100%' viewBox='0 0 24 24'/>", "", 24, 24},
      {"<svg width='48' viewBox='0 0 24 24'/>", "", 48, 48},
      {"<svg width='48'/>", "SVG icon has no usable intrinsic dimensions"},
      {"<svg width='10PX' height='5'/>", "", 10, 5},
      {"<svg width='10 px' height='5'/>", "SVG CSS/unit dimensions require the generic fallback"},
      {"<svg width='1em' height='5'/>", "SVG CSS/unit dimensions require the generic fallback"},
      {"<svg width='50%' viewBox='0 0 1 1'/>", "SVG percentage dimensions require the generic fallback"},
      {"<svg viewBox=' 0,0 , 16,8 '/>", "", 16, 8},
      {"<svg viewBox='0 0 16'/>", "Invalid SVG viewBox"},
      {"<svg viewBox='0 0 0 16'/>", "SVG intrinsic dimensions must be positive and finite"},
      {"<svg x='0px' y='0' viewBox='0 0 1 1'/>", "", 1, 1},
      {"<svg x='1' viewBox='0 0 1 1'/>", "SVG CSS root sizing/position requires the generic fallback"},
      {"<svg x='0PX' viewBox='0 0 1 1'/>", "SVG CSS root sizing/position requires the generic fallback"},
      {"<svg style='width: 5px' viewBox='0 0 1 1'/>", "SVG CSS root sizing/position requires the generic fallback"},
      {"<svg xmlns='http://www.w3.org/1999/xhtml' viewBox='0 0 1 1'/>", "SVG root uses an unsupported namespace"},
      {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 1 1'/>", "", 1, 1},
      {"<svg width='2e9' height='1'/>", "SVG intrinsic dimensions must be positive and finite"},
  };
  for (const auto& c : cases) {
    auto scan = svg_icon_markup_check(c.root);
    if (c.error.empty()) {
      ASSERT_TRUE(scan) << c.root << ": " << scan.error();
      EXPECT_EQ(scan->width, c.width) << c.root;
      EXPECT_EQ(scan->height, c.height) << c.root;
    } else {
      ASSERT_FALSE(scan) << c.root;
      EXPECT_EQ(scan.error(), c.error) << c.root;
    }
  }
}

TEST(SvgIcons, MarkupRules) {
  std::string data = png_data_url();
  struct Case {
    std::string body;
    std::string error;
  } cases[] = {
      {"<rect fill='url(#g)'/>", ""},
      {"<rect style='fill: url(\" #g \")'/>", ""},
      {"<rect fill='url(#)'/>", "SVG CSS URL must be a local fragment"},
      {"<rect fill='url(other.svg#g)'/>", "SVG CSS URL must be a local fragment"},
      {"<rect style='fill: url(#g'/>", "Incomplete SVG CSS URL"},
      {"<rect style='fill: red\\9'/>", "SVG CSS external/escaped references are unsupported"},
      {"<style>.a { width: 4px }</style>", "SVG stylesheet sizing requires the generic fallback"},
      {"<style>.a { max-width: 4px }</style>", ""},
      {"<style><![CDATA[ .a { fill: url(#g) } ]]></style>", ""},
      {"<style><![cdata[ x ]]></style>", "Invalid SVG markup: incorrectly-opened-comment"},
      {"<image href='" + data + "'/>", ""},
      {"<rect href='" + data + "'/>", "SVG reference must be a local fragment"},
      {"<image href='data:image/svg+xml;base64,PHN2Zz4='/>", "SVG embedded reference must be a supported raster image"},
      {"<a xlink:href='https://x.test/'/>", "SVG reference must be a local fragment"},
      {"<a href='#'/>", "SVG reference must be a local fragment"},
      {"<use href='#a'/>", "SVG active/unbounded content requires the generic fallback"},
      {"<foreignObject/>", "SVG active/unbounded content requires the generic fallback"},
      {"<g></rect>", "Unbalanced SVG markup"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check(kBox + c.body + "</svg>"), c.error) << c.body;
  }
  auto scan = svg_icon_markup_check(kBox + "<image href='" + data + "'/><image href=' " + data + "'/></svg>");
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->embedded_rasters.size(), 2u);
  EXPECT_EQ(check(kBox + "</svg><svg/>"), "SVG icon must have exactly one root");
  EXPECT_EQ(check(kBox + "</svg>text"), "Text outside SVG root");
  EXPECT_EQ(check(kBox + "</svg><![CDATA[x]]>"), "Invalid SVG markup: cdata-in-html-content");
  EXPECT_EQ(check(kBox + std::string("<g>a\0b</g></svg>", 15)), "Invalid SVG markup: unexpected-null-character");
}

TEST(SvgIcons, MarkupLimits) {
  std::string deep = kBox;
  for (int i = 0; i < 127; ++i) deep += "<g>";
  for (int i = 0; i < 127; ++i) deep += "</g>";
  EXPECT_EQ(check(deep + "</svg>"), "");
  EXPECT_EQ(check(kBox + std::string(128, ' ').replace(0, 3, "<g>") + "<g>"), "Incomplete SVG root");
  std::string deeper = kBox;
  for (int i = 0; i < 128; ++i) deeper += "<g>";
  EXPECT_EQ(check(deeper), "SVG icon exceeds markup limits");
  std::string many = kBox;
  for (int i = 0; i < 8'192; ++i) many += "<p/>";
  EXPECT_EQ(check(many + "</svg>"), "SVG icon exceeds markup limits");
  std::string attributes = "<rect";
  for (int i = 0; i < 129; ++i) attributes += " a" + std::to_string(i) + "='1'";
  EXPECT_EQ(check(kBox + attributes + "/></svg>"), "SVG icon exceeds markup limits");
}

std::unique_ptr<SvgGroup> faded_group() {
  auto group = std::make_unique<SvgGroup>();
  group->opacity = 0.5;
  group->layer_bounds = SvgRect{0, 0, 10, 10};
  return group;
}

TEST(SvgRenderTree, BufferBudgetCountsLayers) {
  SvgGroup root;
  for (int i = 0; i < 106; ++i) root.children.push_back({SvgNode::Kind::Group, faded_group()});
  SvgRenderBudget budget;
  EXPECT_TRUE(check_svg_group(budget, root, {}, 0));
  EXPECT_EQ(budget.bytes, 33'241'600u);
  root.children.push_back({SvgNode::Kind::Group, faded_group()});
  SvgRenderBudget again;
  EXPECT_EQ(check_svg_group(again, root, {}, 0).error(), "SVG intermediate pixel buffers exceed the 32 MiB budget");
}

TEST(SvgRenderTree, DepthNodesAndRefusedContent) {
  SvgGroup root;
  SvgGroup* at = &root;
  for (int i = 0; i < 128; ++i) {
    at->children.push_back({SvgNode::Kind::Group, std::make_unique<SvgGroup>()});
    at = at->children.back().group.get();
  }
  SvgRenderBudget budget;
  EXPECT_EQ(check_svg_group(budget, root, {}, 0).error(), "SVG expanded resource tree exceeds limits");

  SvgGroup wide;
  for (int i = 0; i < 8'193; ++i) wide.children.push_back({SvgNode::Kind::Path, nullptr});
  SvgRenderBudget wide_budget;
  EXPECT_EQ(check_svg_group(wide_budget, wide, {}, 0).error(), "SVG expanded resource tree exceeds limits");

  SvgGroup filtered;
  filtered.has_filter = true;
  SvgRenderBudget b1;
  EXPECT_EQ(check_svg_group(b1, filtered, {}, 0).error(), "SVG filters require the generic fallback");

  SvgGroup unbounded;
  unbounded.isolated = true;
  SvgRenderBudget b2;
  EXPECT_EQ(check_svg_group(b2, unbounded, {}, 0).error(), "Invalid SVG layer bounds");

  SvgGroup far;
  far.opacity = 0.9;
  far.layer_bounds = SvgRect{0, 0, 10, 10};
  far.transform.e = 2e9;
  SvgRenderBudget b3;
  EXPECT_EQ(check_svg_group(b3, far, {}, 0).error(), "SVG layer bounds exceed safe renderer coordinates");

  SvgGroup nested;
  nested.children.push_back({SvgNode::Kind::SvgImage, nullptr});
  SvgRenderBudget b4;
  EXPECT_EQ(check_svg_group(b4, nested, {}, 0).error(), "Nested SVG images require the generic fallback");

  SvgGroup masked;
  masked.layer_bounds = SvgRect{0, 0, 1, 1};
  masked.mask = std::make_unique<SvgMask>();
  masked.clip_path = std::make_unique<SvgClipPath>();
  masked.children.push_back({SvgNode::Kind::RasterImage, nullptr});
  SvgRenderBudget b5;
  EXPECT_TRUE(check_svg_group(b5, masked, {}, 0));
  EXPECT_EQ(b5.bytes, 313'600u + 37'632u + 2 * 627'200u);
  EXPECT_EQ(b5.nodes, 4u);
}

TEST(SvgRenderTree, EmbeddedRasterHook) {
  std::vector<std::uint8_t> payload = {1, 2, 3};
  EmbeddedRasterMap rasters;
  rasters[blake3(payload)] = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{9});
  EXPECT_NE(resolve_embedded_svg_raster(rasters, payload), nullptr);
  std::vector<std::uint8_t> other = {4};
  EXPECT_EQ(resolve_embedded_svg_raster(rasters, other), nullptr);
  EXPECT_EQ(svg_png_encode_error("bad"), "SVG icon PNG encoding failed: bad");
}

}  // namespace
}  // namespace vantrell::ui
