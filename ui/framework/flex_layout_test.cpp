#include "ui/framework/flex_layout.h"

#include <deque>

#include <gtest/gtest.h>

namespace vantrell::ui {
namespace {

// Builds a tree of styles for the engine; styles live as long as the tree.
struct Tree {
  FlexLayout layout;
  std::deque<Style> styles;

  struct FixedMeasure : LayoutMeasurer {
    Size content;
    float min_content_width = 0;
    Size measure(std::optional<float> kw, std::optional<float> kh, AvailableSpace aw, AvailableSpace) override {
      float w = content.width;
      if (aw.kind == AvailableSpace::Kind::MinContent) w = min_content_width;
      if (aw.is_definite()) w = std::min(w, aw.value);
      return {kw.value_or(w), kh.value_or(content.height)};
    }
  };
  std::deque<FixedMeasure> measures;

  LayoutId node(Style s, std::initializer_list<LayoutId> children) {
    styles.push_back(std::move(s));
    return layout.add_node(&styles.back(), std::vector<LayoutId>(children));
  }
  LayoutId leaf(Style s) {
    styles.push_back(std::move(s));
    return layout.add_leaf(&styles.back());
  }
  LayoutId text_leaf(Style s, Size content, float min_content_width) {
    styles.push_back(std::move(s));
    measures.push_back({});
    measures.back().content = content;
    measures.back().min_content_width = min_content_width;
    return layout.add_leaf(&styles.back(), &measures.back());
  }
  // Absolute bounds of `id` given the path of ancestors from the root.
  Bounds abs(std::initializer_list<LayoutId> path) {
    Point origin;
    Bounds b;
    for (LayoutId id : path) {
      b = layout.relative_bounds(id);
      b.origin = b.origin + origin;
      origin = b.origin;
    }
    return b;
  }
};

Style sized(float w, float h) {
  Style s;
  s.width = px(w);
  s.height = px(h);
  s.flex_shrink = 0;
  return s;
}

Style flex_row() {
  Style s;
  s.display = Display::Flex;
  s.flex_direction = FlexDirection::Row;
  return s;
}

Style flex_col() {
  Style s = flex_row();
  s.flex_direction = FlexDirection::Column;
  return s;
}

// The history title bar: two 24 px tabs with a 2 px gap, the search field,
// a spacer that grows from a zero basis with a minimum of the rest, three
// chrome buttons with 2 px gaps; padding 6, gap 6, height 36.
struct TitleBar {
  Tree t;
  LayoutId root, bar, tabs, search, spacer, chrome, caption;

  TitleBar(float window_width, float search_width, float rest) {
    auto button = [&] { return t.leaf(sized(24, 24)); };
    Style caption_style;
    caption_style.position = Position::Absolute;
    caption_style.width = percent(100);
    caption_style.height = percent(100);
    caption_style.inset.top = px(0);
    caption_style.inset.left = px(0);
    caption = t.leaf(caption_style);

    Style tabs_style = flex_row();
    tabs_style.align_items = AlignItems::Center;
    tabs_style.column_gap = px(2);
    tabs_style.flex_shrink = 0;
    tabs_style.min_width = px(0);
    tabs_style.overflow_x = tabs_style.overflow_y = Overflow::Hidden;
    LayoutId b1 = button(), b2 = button();
    tabs = t.node(tabs_style, {b1, b2});

    Style search_style = flex_row();
    search_style.width = px(search_width);
    search_style.height = px(28);
    search_style.flex_shrink = 0;
    search = t.node(search_style, {t.leaf(sized(24, 24))});

    Style spacer_style;
    spacer_style.flex_grow = 1;
    spacer_style.flex_shrink = 1;
    spacer_style.flex_basis = percent(0);
    spacer_style.min_width = px(rest);
    spacer = t.leaf(spacer_style);

    Style chrome_style = flex_row();
    chrome_style.align_items = AlignItems::Center;
    chrome_style.column_gap = px(2);
    chrome_style.flex_shrink = 0;
    LayoutId c1 = button(), c2 = button(), c3 = button();
    chrome = t.node(chrome_style, {c1, c2, c3});

    Style bar_style = flex_row();
    bar_style.align_items = AlignItems::Center;
    bar_style.justify_content = JustifyContent::SpaceBetween;
    bar_style.height = px(36);
    bar_style.padding.left = bar_style.padding.right = px(6);
    bar_style.column_gap = bar_style.row_gap = px(6);
    bar_style.flex_shrink = 0;
    bar = t.node(bar_style, {caption, tabs, search, spacer, chrome});

    Style root_style = flex_col();
    root_style.width = percent(100);
    root_style.height = percent(100);
    root = t.node(root_style, {bar});
    t.layout.compute(root, {window_width, 300}, 16);
  }
};

TEST(FlexLayout, TitleBarBudgetAt420) {
  // 420 - 12 - 50 - 76 - 18 = 264 available; search 128, rest 136.
  TitleBar tb(420, 128, 136);
  EXPECT_EQ(tb.t.abs({tb.root, tb.bar}), bounds_from(0, 0, 420, 36));
  EXPECT_EQ(tb.t.abs({tb.root, tb.bar, tb.tabs}), bounds_from(6, 6, 50, 24));
  EXPECT_EQ(tb.t.abs({tb.root, tb.bar, tb.search}), bounds_from(62, 4, 128, 28));
  // An empty box centred on the cross axis has no height.
  EXPECT_EQ(tb.t.abs({tb.root, tb.bar, tb.spacer}), bounds_from(196, 18, 136, 0));
  EXPECT_EQ(tb.t.abs({tb.root, tb.bar, tb.chrome}), bounds_from(338, 6, 76, 24));
  EXPECT_EQ(tb.t.abs({tb.root, tb.bar, tb.caption}), bounds_from(0, 0, 420, 36));
  auto chrome_children = tb.t.layout.children(tb.chrome);
  EXPECT_EQ(tb.t.layout.relative_bounds(chrome_children[2]), bounds_from(52, 0, 24, 24));
}

TEST(FlexLayout, TitleBarBudgetAt200AndWider) {
  // 200 px: available 44, search 44, rest 0; nothing overflows.
  TitleBar narrow(200, 44, 0);
  EXPECT_EQ(narrow.t.abs({narrow.root, narrow.bar, narrow.search}), bounds_from(62, 4, 44, 28));
  EXPECT_EQ(narrow.t.abs({narrow.root, narrow.bar, narrow.spacer}), bounds_from(112, 18, 0, 0));
  EXPECT_EQ(narrow.t.abs({narrow.root, narrow.bar, narrow.chrome}), bounds_from(118, 6, 76, 24));
  // 600 px with the same minimum: the spacer grows over its minimum.
  TitleBar wide(600, 128, 136);
  EXPECT_EQ(wide.t.abs({wide.root, wide.bar, wide.spacer}), bounds_from(196, 18, 316, 0));
  EXPECT_EQ(wide.t.abs({wide.root, wide.bar, wide.chrome}), bounds_from(518, 6, 76, 24));
}

TEST(FlexLayout, GrowShrinkAndMinimumSizes) {
  Tree t;
  Style a;
  a.flex_grow = 1;
  a.flex_basis = percent(0);
  Style b = a;
  b.flex_grow = 3;
  Style fixed = sized(40, 10);
  LayoutId la = t.leaf(a), lb = t.leaf(b), lf = t.leaf(fixed);
  Style row = flex_row();
  row.width = px(200);
  row.height = px(10);
  LayoutId r = t.node(row, {la, lf, lb});
  t.layout.compute(r, {500, 500}, 16);
  EXPECT_EQ(t.layout.relative_bounds(la), bounds_from(0, 0, 40, 10));
  EXPECT_EQ(t.layout.relative_bounds(lf), bounds_from(40, 0, 40, 10));
  EXPECT_EQ(t.layout.relative_bounds(lb), bounds_from(80, 0, 120, 10));

  // Shrinking is weighted by the basis; a minimum freezes an item.
  Tree s;
  Style big;
  big.width = px(300);
  Style small;
  small.width = px(100);
  small.min_width = px(90);
  LayoutId lbig = s.leaf(big), lsmall = s.leaf(small);
  Style row2 = flex_row();
  row2.width = px(200);
  LayoutId r2 = s.node(row2, {lbig, lsmall});
  s.layout.compute(r2, {500, 500}, 16);
  EXPECT_FLOAT_EQ(s.layout.relative_bounds(lsmall).size.width, 90);
  EXPECT_FLOAT_EQ(s.layout.relative_bounds(lbig).size.width, 110);
}

TEST(FlexLayout, TextMinimumContentUnlessMinWidthZero) {
  // A text item in a 100 px row wants 300 px; its automatic minimum is its
  // longest word (80 px). With min-width 0 it shrinks to the row.
  for (bool min_zero : {false, true}) {
    Tree t;
    Style text_style;
    if (min_zero) text_style.min_width = px(0);
    LayoutId text = t.text_leaf(text_style, {300, 20}, 80);
    LayoutId other = t.leaf(sized(60, 20));
    Style row = flex_row();
    row.width = px(100);
    LayoutId r = t.node(row, {text, other});
    t.layout.compute(r, {500, 500}, 16);
    EXPECT_FLOAT_EQ(t.layout.relative_bounds(text).size.width, min_zero ? 40 : 80) << min_zero;
  }
}

TEST(FlexLayout, JustifyAndAlign) {
  struct Case {
    JustifyContent justify;
    AlignItems align;
    float x0, x1, y0;
  };
  // Two 20x10 items in a 100x30 row.
  for (Case c : {Case{JustifyContent::Start, AlignItems::Start, 0, 20, 0},
                 Case{JustifyContent::End, AlignItems::End, 60, 80, 20},
                 Case{JustifyContent::Center, AlignItems::Center, 30, 50, 10},
                 Case{JustifyContent::SpaceBetween, AlignItems::Start, 0, 80, 0},
                 Case{JustifyContent::SpaceAround, AlignItems::Start, 15, 65, 0},
                 Case{JustifyContent::SpaceEvenly, AlignItems::Start, 20, 60, 0}}) {
    Tree t;
    LayoutId a = t.leaf(sized(20, 10)), b = t.leaf(sized(20, 10));
    Style row = flex_row();
    row.width = px(100);
    row.height = px(30);
    row.justify_content = c.justify;
    row.align_items = c.align;
    LayoutId r = t.node(row, {a, b});
    t.layout.compute(r, {500, 500}, 16);
    EXPECT_FLOAT_EQ(t.layout.relative_bounds(a).origin.x, c.x0);
    EXPECT_FLOAT_EQ(t.layout.relative_bounds(b).origin.x, c.x1);
    EXPECT_FLOAT_EQ(t.layout.relative_bounds(a).origin.y, c.y0);
  }
}

TEST(FlexLayout, ColumnStretchesAndSizesFromContent) {
  Tree t;
  LayoutId a = t.text_leaf({}, {50, 20}, 50);
  Style pad;
  pad.padding = {rems(1), rems(1), rems(1), rems(1)};
  LayoutId b = t.node(pad, {t.leaf(sized(10, 10))});
  Style col = flex_col();
  col.width = px(200);
  col.border_widths = {1, 1, 1, 1};
  col.row_gap = px(4);
  LayoutId c = t.node(col, {a, b});
  Style outer = flex_row();
  outer.align_items = AlignItems::Start;
  LayoutId root = t.node(outer, {c});
  t.layout.compute(root, {500, 500}, 16);
  EXPECT_EQ(t.layout.relative_bounds(a), bounds_from(1, 1, 198, 20));
  EXPECT_EQ(t.layout.relative_bounds(b), bounds_from(1, 25, 198, 42));
  EXPECT_EQ(t.layout.relative_bounds(c), bounds_from(0, 0, 200, 68));
}

TEST(FlexLayout, AbsoluteInsets) {
  Tree t;
  // Back-to-top wrapper: left 0, right 0, bottom 10, holding a 32 px button
  // centred by a row.
  Style wrapper = flex_row();
  wrapper.position = Position::Absolute;
  wrapper.inset.left = px(0);
  wrapper.inset.right = px(0);
  wrapper.inset.bottom = px(10);
  wrapper.justify_content = JustifyContent::Center;
  LayoutId button = t.leaf(sized(32, 32));
  LayoutId w = t.node(wrapper, {button});
  // Badge: top 4, right 4, 5x5.
  Style dot = sized(5, 5);
  dot.position = Position::Absolute;
  dot.inset.top = px(4);
  dot.inset.right = px(4);
  LayoutId d = t.leaf(dot);
  // Full overlay.
  Style overlay;
  overlay.position = Position::Absolute;
  overlay.inset = {px(0), px(0), px(0), px(0)};
  LayoutId o = t.leaf(overlay);
  Style container = flex_col();
  container.width = px(300);
  container.height = px(200);
  container.padding.top = px(8);
  container.border_widths = {2, 2, 2, 2};
  LayoutId flow = t.leaf(sized(10, 10));
  LayoutId c = t.node(container, {flow, w, d, o});
  t.layout.compute(c, {500, 500}, 16);
  EXPECT_EQ(t.layout.relative_bounds(w), bounds_from(2, 156, 296, 32));
  EXPECT_EQ(t.layout.relative_bounds(button), bounds_from(132, 0, 32, 32));
  EXPECT_EQ(t.layout.relative_bounds(d), bounds_from(289, 6, 5, 5));
  EXPECT_EQ(t.layout.relative_bounds(o), bounds_from(2, 2, 296, 196));
  // The absolute children take no room in the flow.
  EXPECT_EQ(t.layout.relative_bounds(flow), bounds_from(2, 10, 10, 10));
}

TEST(FlexLayout, PercentAndMaxSizes) {
  Tree t;
  Style half;
  half.width = percent(50);
  half.height = percent(25);
  half.max_width = px(80);
  LayoutId h = t.leaf(half);
  Style row = flex_row();
  row.width = px(200);
  row.height = px(100);
  row.padding.left = px(20);
  row.align_items = AlignItems::Start;
  LayoutId r = t.node(row, {h});
  t.layout.compute(r, {500, 500}, 16);
  // 50 % of the 180 px content box is 90, capped at 80; 25 % of 100.
  EXPECT_EQ(t.layout.relative_bounds(h), bounds_from(20, 0, 80, 25));
}

}  // namespace
}  // namespace vantrell::ui
