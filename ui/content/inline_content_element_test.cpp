#include <gtest/gtest.h>

#include "core/base/text.h"
#include "core/base/ui_language.h"
#include "ui/content/inline_content_links.h"
#include "ui/content/step_text_layout.h"

namespace vantrell::ui {
namespace {

// Every character is half the font size wide.
class HalfEm final : public TextMeasure {
 public:
  float line_width(std::string_view text, float font_size) const override {
    return static_cast<float>(text::scalar_count(text)) * font_size * 0.5f;
  }
};
const HalfEm kMeasure;

TEST(StepText, LineCountsFollowTheHeightWithTolerance) {
  EXPECT_EQ(max_step_lines(50, 20), 2u);
  EXPECT_EQ(max_step_lines(59.9995f, 20), 3u);
  EXPECT_EQ(max_step_lines(59.998f, 20), 2u);
  EXPECT_EQ(max_step_lines(5, 20), 1u);
  EXPECT_TRUE(plan_step_text("abc", 100, 0, 20, 20, false, kMeasure).empty());
}

TEST(StepText, ClampsWithAnEllipsis) {
  // 10 px per character; 30 px hold three characters per line.
  auto lines = plan_step_text("abcdefghi", 30, 40, 20, 20, false, kMeasure);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].visible, "abc");
  EXPECT_FALSE(lines[0].ellipsis);
  EXPECT_EQ(lines[1].visible, "de");  // room for two beside "…"
  EXPECT_TRUE(lines[1].ellipsis);
  auto forced = plan_step_text("ab", 100, 20, 20, 20, true, kMeasure);
  ASSERT_EQ(forced.size(), 1u);
  EXPECT_EQ(forced[0].visible, "ab");
  EXPECT_TRUE(forced[0].ellipsis);
  auto narrow = plan_step_text("abcdef", 5, 20, 20, 20, true, kMeasure);
  ASSERT_EQ(narrow.size(), 1u);
  EXPECT_EQ(narrow[0].visible, "");  // "…" alone
}

TEST(StepText, CutsNeverSplitAGrapheme) {
  std::string flag = "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5";  // one flag, two scalars
  EXPECT_EQ(cut_to_width("a" + flag + "b", 25, 20, kMeasure), "a");
  EXPECT_EQ(cut_to_width("a" + flag + "b", 30, 20, kMeasure), "a" + flag);
}

TEST(InlineElement, VisibleLinesAndOverflow) {
  InlineLayout layout;
  for (int i = 0; i < 3; ++i) layout.lines.push_back({{}, 20.0f * i, 0, 20});
  layout.height = 60;
  auto cut = visible_inline_lines(layout, 45, true);
  EXPECT_EQ(cut.count, 3u);
  EXPECT_TRUE(cut.overflow);
  EXPECT_FALSE(visible_inline_lines(layout, 59.9995f, true).overflow);  // within 0.001
  EXPECT_FALSE(visible_inline_lines(layout, 45, false).overflow);
  EXPECT_EQ(visible_inline_lines(layout, 40, true).count, 2u);
}

TEST(InlineLinks, OpenButtonGeometry) {
  Bounds element{{100, 100}, {200, 60}};
  std::vector<LinkHitRect> links = {{{{120, 110}, {50, 16}}, 0}, {{{290, 150}, {10, 10}}, 1}};
  HoverCell cell{true, 0};
  auto at_link = open_button_bounds(cell, links, element, 2);
  ASSERT_TRUE(at_link);
  EXPECT_EQ(at_link->origin.x, 120);
  EXPECT_EQ(at_link->origin.y, 110);
  EXPECT_EQ(at_link->size.width, 40);
  EXPECT_EQ(at_link->size.height, 18);
  cell.link = 1;
  auto corner = open_button_bounds(cell, links, element, 2);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->origin.x, 260);  // shifted left and up into the element
  EXPECT_EQ(corner->origin.y, 142);
  Bounds low{{0, 0}, {30, 12}};
  std::vector<LinkHitRect> low_links = {{{{0, 0}, {30, 12}}, 0}};
  auto small = open_button_bounds({true, 0}, low_links, low, 1);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size.width, 30);
  EXPECT_EQ(small->size.height, 12);
  EXPECT_FALSE(open_button_bounds({true, 5}, links, element, 2));  // out of the targets
  EXPECT_FALSE(open_button_bounds({false, 0}, links, element, 2));
}

TEST(InlineLinks, HoverFollowsThePointerAndKeepsTheButton) {
  Bounds element{{0, 0}, {200, 40}};
  std::vector<LinkHitRect> links = {{{{10, 0}, {50, 20}}, 0}, {{{100, 0}, {50, 20}}, 1}};
  HoverCell cell;
  EXPECT_TRUE(apply_hover_move(cell, {20, 10}, element, links, std::nullopt));
  EXPECT_EQ(cell, (HoverCell{true, 0}));
  EXPECT_FALSE(apply_hover_move(cell, {30, 10}, element, links, std::nullopt));
  Bounds button{{10, 0}, {40, 30}};
  EXPECT_FALSE(apply_hover_move(cell, {15, 25}, element, links, button));  // onto the button
  EXPECT_TRUE(cell.hovered);
  EXPECT_TRUE(apply_hover_move(cell, {120, 10}, element, links, button));
  EXPECT_EQ(cell.link, 1u);
  EXPECT_TRUE(apply_hover_move(cell, {190, 35}, element, links, std::nullopt));
  EXPECT_FALSE(cell.hovered);
}

TEST(InlineLinks, ContentChangeEndsTheHoverAndDoubleClicksOpenOnce) {
  std::vector<InlineItem> items = {InlineTextItem{0, false, "https://x.test"}};
  HoverCell cell{true, 0};
  std::uint64_t stored = inline_content_key(items);
  resolve_hover(cell, stored, inline_content_key(items));
  EXPECT_TRUE(cell.hovered);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // GCC 12 misreads the variants moved on growth
  items.push_back(InlineLineBreak{});
#pragma GCC diagnostic pop
  resolve_hover(cell, stored, inline_content_key(items));
  EXPECT_FALSE(cell.hovered);
  EXPECT_NE(inline_content_key({InlineTextItem{0, true, "a"}}), inline_content_key({InlineTextItem{0, false, "a"}}));

  int opened = 0;
  LinkOpenConfig config{"item-1", {{ContentLinkKind::Web, "https://x.test"}}, nullptr};
  config.on_open = std::make_shared<std::function<void(ContentLinkKind, const std::string&, const std::string&)>>(
      [&](ContentLinkKind, const std::string& target, const std::string& key) {
        EXPECT_EQ(target, "https://x.test");
        EXPECT_EQ(key, "item-1");
        ++opened;
      });
  EXPECT_TRUE(open_link_on_click(config, 0, 1));
  EXPECT_FALSE(open_link_on_click(config, 0, 2));
  EXPECT_EQ(opened, 1);
  auto previous = swap_ui_language(2);
  EXPECT_EQ(open_button_label(), "Open");
  swap_ui_language(previous);
}

TEST(InlineLinks, SwatchColours) {
  auto red = swatch_hsla(Rgba8{255, 0, 0, 255});
  EXPECT_FLOAT_EQ(red.h, 0);
  EXPECT_FLOAT_EQ(red.s, 1);
  EXPECT_FLOAT_EQ(red.l, 0.5f);
  auto blue = swatch_hsla(Rgba8{0, 0, 255, 128});
  EXPECT_FLOAT_EQ(blue.h, 4.0f / 6);
  EXPECT_NEAR(blue.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(swatch_hsla(std::nullopt).a, 0);
}

}  // namespace
}  // namespace vantrell::ui
