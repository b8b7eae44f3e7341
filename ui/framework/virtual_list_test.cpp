#include "ui/framework/virtual_list.h"

#include <random>

#include <gtest/gtest.h>

#include "ui/framework/frame_probe.h"
#include "ui/framework/list_heights.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

TEST(ListHeightsTest, SplicingAllAtOnceEqualsSplicingLastFirst) {
  const std::vector<ListSplice> splices = {{0, 1, 0}, {3, 5, 2}, {5, 5, 1}, {9, 10, 3}};
  ListHeights one, all;
  one.reset(10);
  all.reset(10);
  for (std::size_t i = 0; i < 10; ++i) {
    one.set(i, static_cast<float>(10 + i));
    all.set(i, static_cast<float>(10 + i));
  }
  for (auto it = splices.rbegin(); it != splices.rend(); ++it) one.splice(it->old_start, it->old_end, it->new_count);
  all.splice_all(splices);
  ASSERT_EQ(all.size(), one.size());
  for (std::size_t i = 0; i < one.size(); ++i) EXPECT_EQ(all.height(i), one.height(i)) << i;
  EXPECT_DOUBLE_EQ(all.total(), one.total());

  ListState a(10), b(10);
  a.scroll_to({7, 4});
  b.scroll_to({7, 4});
  for (auto it = splices.rbegin(); it != splices.rend(); ++it) a.splice(it->old_start, it->old_end, it->new_count);
  b.splice_all(splices);
  EXPECT_EQ(b.logical_scroll_top(), a.logical_scroll_top());
  EXPECT_EQ(b.logical_scroll_top(), (ListOffset{7, 4}));  // one row fewer above it, one more inserted at 5
}

TEST(ListHeightsTest, PrefixSumsAndLookupsAgreeWithAPlainWalk) {
  ListHeights h;
  h.reset(1000);
  EXPECT_EQ(h.total(), 0);
  std::mt19937 rng(7);
  std::vector<bool> measured(1000);
  for (int i = 0; i < 600; ++i) {
    std::size_t ix = rng() % 1000;
    h.set(ix, static_cast<float>(10 + rng() % 40));
    measured[ix] = true;
  }
  h.splice(100, 150, 20);  // 970 rows now
  ASSERT_EQ(h.size(), 970u);
  const double e = h.estimate();
  double walked = 0;
  for (std::size_t i = 0; i < h.size(); ++i) {
    ASSERT_NEAR(h.offset_of(i), walked, 1e-6) << i;
    const double height = h.height(i).value_or(static_cast<float>(e));
    if (height > 1) {
      auto [ix, off] = h.index_at(walked + 0.5);
      ASSERT_EQ(ix, i);
      ASSERT_NEAR(off, 0.5, 1e-6);
    }
    walked += height;
  }
  EXPECT_NEAR(h.total(), walked, 1e-6);
  EXPECT_FALSE(h.height(100));  // spliced in unmeasured
  EXPECT_EQ(h.index_at(walked + 100).first, 969u);
  h.clear(0, h.size());
  EXPECT_EQ(h.measured_count(), 0u);
  EXPECT_FLOAT_EQ(h.estimate(), static_cast<float>(e));  // the last average stands in
}

float row_height(int key) { return 20.0f + static_cast<float>(key % 3) * 10.0f; }

struct Rows {
  ListState state;
  std::vector<int> keys;
  int renders = 0;
  AnyElement render(Window&, Context<Rows>&) {
    return div().size_full().flex_col().child(list(state,
                                                   [this](std::size_t ix, Window&, App&) -> AnyElement {
                                                     ++renders;
                                                     int key = keys[ix];
                                                     return div().id("row-" + std::to_string(key)).h(row_height(key));
                                                   })
                                                  .id("list")
                                                  .flex_1());
  }
};

class VirtualListTest : public ::testing::Test {
 protected:
  void open(ListAlignment alignment = ListAlignment::Top) {
    std::vector<int> keys(10000);
    for (int i = 0; i < 10000; ++i) keys[i] = i;
    state = ListState(keys.size(), alignment, 150);
    WindowOptions options;
    options.bounds = bounds_from(0, 0, 300, 400);
    window = &cx.open_window<Rows>(options, [&](Window&, App& app) {
      entity = app.new_entity<Rows>([&] { return Rows{state, keys}; });
      return entity;
    });
  }
  Rows& rows() { return const_cast<Rows&>(entity.read(cx.app())); }
  void redraw() {
    window->refresh();
    cx.run_until_parked();
  }
  std::optional<Bounds> row(int key) { return element_bounds(window->last_frame(), "row-" + std::to_string(key)); }

  TestAppContext cx;
  ListState state;
  Window* window = nullptr;
  Entity<Rows> entity;
};

TEST_F(VirtualListTest, RendersOnlyTheRowsInViewAndScrollsByWheel) {
  open();
  // 400 px of view and 150 px of overdraw: rows 0..18 (560 px), not more.
  EXPECT_EQ(rows().renders, 19);
  EXPECT_EQ(state.visible_range(), (std::pair<std::size_t, std::size_t>{0, 14}));
  EXPECT_EQ(row(0), bounds_from(0, 0, 300, 20));
  EXPECT_FALSE(row(30));
  // Three lines of 19 px (the window's line height, rounded) down.
  std::vector<ListScrollEvent> scrolled;
  state.set_scroll_handler([&](const ListScrollEvent& e, Window&, App&) { scrolled.push_back(e); });
  cx.simulate_wheel(*window, {100, 100}, ScrollDelta::lines(0, -3));
  EXPECT_EQ(state.logical_scroll_top(), (ListOffset{2, 7}));  // 57 px: rows of 20 and 30, 7 px into the third
  ASSERT_EQ(scrolled.size(), 1u);
  EXPECT_EQ(scrolled[0].visible_start, 2u);
  EXPECT_TRUE(scrolled[0].is_scrolled);
  EXPECT_EQ(row(2), bounds_from(0, -7, 300, 40));
  EXPECT_EQ(state.bounds_for_item(2), row(2));
  EXPECT_EQ(state.bounds_for_item(5), row(5));
  EXPECT_FALSE(state.bounds_for_item(9000));  // never measured
  // Pixel deltas scroll by themselves; upward past the top stops at 0.
  cx.simulate_wheel(*window, {100, 100}, ScrollDelta::pixels(0, 500));
  EXPECT_EQ(state.logical_scroll_top(), (ListOffset{0, 0}));
}

TEST_F(VirtualListTest, SpliceAboveKeepsTheAnchorRow) {
  open();
  state.scroll_to({100, 5});
  redraw();
  const auto before = row(100);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->origin.y, -5);
  // Three rows in above the viewport, one out further up.
  rows().keys.insert(rows().keys.begin() + 10, {-1, -2, -3});
  state.splice(10, 10, 3);
  rows().keys.erase(rows().keys.begin() + 2);
  state.splice(2, 3, 0);
  EXPECT_EQ(state.item_count(), 10002u);
  EXPECT_EQ(state.logical_scroll_top(), (ListOffset{102, 5}));
  redraw();
  EXPECT_EQ(row(100), before);
  // A splice that replaces the anchor row moves it to the splice's start.
  state.splice(101, 104, 1);
  EXPECT_EQ(state.logical_scroll_top(), (ListOffset{101, 0}));
  // One below the anchor leaves it alone.
  state.splice(500, 600, 0);
  EXPECT_EQ(state.logical_scroll_top(), (ListOffset{101, 0}));
  state.reset(50);
  EXPECT_EQ(state.logical_scroll_top(), (ListOffset{0, 0}));
  EXPECT_FALSE(state.item_height(0));
}

TEST_F(VirtualListTest, ScrollByStopsAtTheEndsAndReportsTheDistance) {
  open();
  const ListScrollMetrics m = state.scroll_metrics();
  EXPECT_EQ(m.viewport_height, 400);
  // 19 rows measured at 20/30/40, the rest estimated at their average.
  const float measured = 20 * 7 + 30 * 6 + 40 * 6;
  EXPECT_NEAR(m.content_height, measured + (10000 - 19) * (measured / 19), 0.5);
  EXPECT_FLOAT_EQ(state.scroll_by(-10), 0);
  EXPECT_FLOAT_EQ(state.scroll_by(45), 45);
  const float to_end = m.content_height - 400 - 45;
  EXPECT_NEAR(state.scroll_by(1e9f), to_end, 1);
  EXPECT_FLOAT_EQ(state.scroll_by(10), 0);
  redraw();
  // At the end the last row ends at the bottom edge.
  EXPECT_EQ(row(9999)->bottom(), 400);
  state.scroll_to_reveal_item(3);
  EXPECT_EQ(state.logical_scroll_top(), (ListOffset{3, 0}));  // not measured any more: put at the top
  redraw();
  state.scroll_to_reveal_item(16);  // below the view: least movement shows it at the bottom
  redraw();
  EXPECT_EQ(row(16)->bottom(), 400);
}

TEST_F(VirtualListTest, BottomAlignedListFollowsItsEnd) {
  open(ListAlignment::Bottom);
  EXPECT_EQ(row(9999)->bottom(), 400);
  EXPECT_FALSE(row(0));
  rows().keys.push_back(10000);
  state.splice(10000, 10000, 1);
  redraw();
  EXPECT_EQ(row(10000)->bottom(), 400);
  // Scrolled away from the end it stays where it is when rows are added.
  EXPECT_LT(state.scroll_by(-100), 0);
  redraw();
  const auto kept = row(9990);
  rows().keys.push_back(10001);
  state.splice(10001, 10001, 1);
  redraw();
  EXPECT_EQ(row(9990), kept);
  EXPECT_GE(row(10001)->top(), 400);  // below the view, in the overdraw
}

TEST(ScrollContainerTest, OwnWheelScrollRunsBeforeItsListenersAndInnerWins) {
  struct Panes {
    ScrollHandle outer;
    ScrollHandle inner;
    std::vector<float> seen;
    AnyElement render(Window&, Context<Panes>& cx) {
      Div inner_pane = div().id("inner").h(100).flex_none().overflow_y_scroll().track_scroll(inner);
      for (int i = 0; i < 10; ++i) inner_pane.child(div().h(30).flex_none());
      Div outer_pane = div().id("outer").size(300).overflow_y_scroll().track_scroll(outer).child(inner_pane);
      for (int i = 0; i < 20; ++i) outer_pane.child(div().h(30).flex_none());
      inner_pane.on_scroll_wheel(
          cx.listener([](Panes& p, const ScrollWheelEvent&, Window&, auto&) { p.seen.push_back(p.inner.offset().y); }));
      return outer_pane;
    }
  };
  TestAppContext cx;
  Entity<Panes> panes;
  Window& window = cx.open_window<Panes>({}, [&](Window&, App& app) {
    panes = app.new_entity<Panes>([] { return Panes{}; });
    return panes;
  });
  const Panes& p = panes.read(cx.app());
  EXPECT_EQ(p.inner.max_offset().height, 200);
  EXPECT_EQ(p.outer.max_offset().height, 400);
  cx.simulate_wheel(window, {50, 50}, ScrollDelta::lines(0, -2));
  ASSERT_EQ(p.seen.size(), 1u);
  EXPECT_EQ(p.seen[0], -38);  // the listener saw the container's own jump
  EXPECT_EQ(p.outer.offset().y, 0);
  EXPECT_EQ(p.inner.bounds_for_item(0)->origin.y, -38);
  // Past the end: the jump is not clamped until the next frame.
  cx.simulate_wheel(window, {50, 50}, ScrollDelta::lines(0, -20));
  EXPECT_EQ(p.seen.back(), -418);
  EXPECT_EQ(p.inner.offset().y, -200);
  // Outside the inner pane the outer one scrolls.
  cx.simulate_wheel(window, {50, 200}, ScrollDelta::pixels(0, -50));
  EXPECT_EQ(p.outer.offset().y, -50);
}

}  // namespace
}  // namespace vantrell::ui
