#include "ui/toolkit/scrollbar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"
#include "ui/toolkit/smooth_wheel.h"

namespace vantrell::ui {
namespace {

using std::chrono::milliseconds;

constexpr float kRow = 20;
constexpr std::size_t kRows = 10000;

// A view with a 10,000-row list (300 px high, 20 px rows) and a scrolling
// container of 100 rows of 30 px (300 px high: content ten times the
// viewport), each with its scrollbar; the container is a smoothed region.
struct Lists {
  ListState list{kRows};
  SharedScrollbarState list_bar = std::make_shared<ScrollbarState>();
  SharedScrollbarState box_bar = std::make_shared<ScrollbarState>();
  std::uint64_t generation = 1;
  int scrolled = 0;
  int box_wheel_after_glide = 0;
  std::optional<WheelRegion> region;

  AnyElement render(Window&, Context<Lists>& cx) {
    const ScrollbarStyle style{hsla(0, 0, 0.5f, 1), ScrollbarTokens{}, false};
    WeakEntity<Lists> self = cx.weak_entity();
    ScrollCallback on_scroll = [self](Window&, App& app) {
      self.update(app, [](Lists& l, Context<Lists>&) { ++l.scrolled; });
    };
    region = wheel_region_state(cx, "box");
    Div box = div();
    box.id("box").size_full().flex_col().overflow_y_scroll();
    for (int i = 0; i < 100; ++i) box.child(div().id("item-" + std::to_string(i)).h(30).flex_none());
    box = smooth_scroll_region(box, "box", cx);
    return div()
        .size_full()
        .flex_row()
        .child(div()
                   .relative()
                   .w(200)
                   .h(300)
                   .child(ui::list(list, [](std::size_t i, Window&, App&) -> AnyElement {
                            return div().id("row-" + std::to_string(i)).h(kRow);
                          }).size_full())
                   .child(paint_list_scrollbar(list_bar, "history-scrollbar", list, generation, style, on_scroll)))
        .child(div().relative().w(200).h(300).child(box).child(
            paint_list_scrollbar(box_bar, "box-scrollbar", region->handle, 0, style, on_scroll)));
  }
};

class ScrollbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    override_animations_disabled_for_tests(false);
    WindowOptions options;
    options.bounds = Bounds{{0, 0}, {500, 400}};
    window = &cx.open_window<Lists>(options, [this](Window&, App& app) {
      view = app.new_entity<Lists>([] { return Lists{}; });
      return view;
    });
    redraw();
  }
  void TearDown() override { override_animations_disabled_for_tests(std::nullopt); }
  Lists& lists() { return const_cast<Lists&>(view.read(cx.app())); }
  ScrollbarState& list_bar() { return *lists().list_bar; }
  ScrollbarState& box_bar() { return *lists().box_bar; }
  ScrollHandle box() { return lists().region->handle; }
  float box_position() { return -box().offset().y; }
  void redraw() {
    window->refresh();
    cx.run_until_parked();
  }
  // Lets frames run for `ms` of the manual clock.
  void run_for(int ms) {
    for (int i = 0; i < ms; i += 4) cx.advance_clock(milliseconds(4));
    cx.run_until_parked();
  }
  std::vector<const QuadCmd*> quads_in(Bounds area) {
    std::vector<const QuadCmd*> out;
    for (const auto& cmd : window->last_frame().display_list.commands()) {
      if (const auto* q = std::get_if<QuadCmd>(&cmd)) {
        if (area.contains(q->bounds.origin) && q->background) out.push_back(q);
      }
    }
    return out;
  }

  TestAppContext cx;
  Window* window = nullptr;
  Entity<Lists> view;
};

TEST_F(ScrollbarTest, ThumbSizes) {
  // Content ten times the viewport with a 300 px track: a 30 px thumb.
  ASSERT_TRUE(box_bar().thumb);
  EXPECT_FLOAT_EQ(box_bar().thumb->thumb_length, 30);
  EXPECT_FLOAT_EQ(box_bar().thumb->max_scroll, 2700);
  // 10,000 rows: the 24 px minimum.
  ASSERT_TRUE(list_bar().thumb);
  EXPECT_FLOAT_EQ(list_bar().thumb->thumb_length, 24);
  EXPECT_FLOAT_EQ(list_bar().thumb->max_scroll, kRows * kRow - 300);
  EXPECT_EQ(list_bar().strip_bounds, bounds_from(188, 0, 12, 300));
  // A track shorter than 24 px is filled by the thumb; nothing to scroll
  // gives none.
  ListState small(3);
  EXPECT_FALSE(scroll_thumb_geometry(small, 10));  // never laid out
  auto short_track = scroll_thumb_geometry(lists().list, 10);
  ASSERT_TRUE(short_track);
  EXPECT_FLOAT_EQ(short_track->thumb_length, 10);
  EXPECT_FALSE(scroll_thumb_geometry(lists().list, NAN));
}

TEST_F(ScrollbarTest, StaysAfterScrollingThenFadesOut) {
  // Hidden at first: nothing drawn in the strip.
  EXPECT_FALSE(list_bar().visible);
  EXPECT_TRUE(quads_in(bounds_from(188, 0, 12, 300)).empty());
  cx.simulate_wheel(*window, {50, 50}, ScrollDelta::pixels(0, -100));  // the list's own pixel scrolling
  redraw();
  EXPECT_TRUE(list_bar().visible);
  ASSERT_TRUE(list_bar().last_activity);
  run_for(100);  // faded in
  EXPECT_FALSE(quads_in(bounds_from(188, 0, 12, 300)).empty());
  run_for(780);
  EXPECT_TRUE(list_bar().visible);
  run_for(40);  // 900 ms passed: the reveal timer redraws and the fade-out starts
  EXPECT_FALSE(list_bar().visible);
  const float mid = cubic_bezier_ease(list_bar().animated_values.at(1), cx.clock().steady_now());
  EXPECT_GT(mid, 0.0f);
  run_for(260);
  EXPECT_TRUE(quads_in(bounds_from(188, 0, 12, 300)).empty());
}

TEST_F(ScrollbarTest, TrackClicksPageAndClicksWithoutThumbPassThrough) {
  // Make the bar visible with a hover, then page the container from 50.
  box().set_offset({0, -50});
  redraw();
  cx.simulate_mouse_move(*window, {395, 290});
  run_for(200);
  ASSERT_TRUE(box_bar().visible);
  const float thumb_top = box_bar().thumb->thumb_offset;
  cx.simulate_click(*window, {395, thumb_top + 60});  // below the thumb
  EXPECT_FLOAT_EQ(box_position(), 350);
  redraw();
  cx.simulate_click(*window, {395, 1});  // above it
  EXPECT_FLOAT_EQ(box_position(), 50);
  redraw();
  cx.simulate_click(*window, {395, 1});
  EXPECT_FLOAT_EQ(box_position(), 0);
  EXPECT_EQ(lists().scrolled, 3);
  box().set_offset({0, -2600});
  redraw();
  cx.simulate_click(*window, {395, 298});
  EXPECT_FLOAT_EQ(box_position(), 2700);  // clamped at the maximum

  // A new generation clears hover, drag and animations at the next render.
  lists().generation = 2;
  redraw();
  EXPECT_FALSE(list_bar().strip_hovered);
  EXPECT_FALSE(list_bar().last_activity);
}

TEST_F(ScrollbarTest, DraggingTheThumbToTheEndReachesTheLastRow) {
  cx.simulate_mouse_move(*window, {195, 5});
  run_for(100);
  ASSERT_TRUE(list_bar().visible);
  cx.simulate_mouse_down(*window, {195, 10});
  ASSERT_TRUE(is_dragging(list_bar()));
  EXPECT_FLOAT_EQ(list_bar().drag->grab_offset, 10);
  // Half way: the list follows.
  cx.simulate_event(*window, MouseMoveEvent{{100, 10 + 138}, MouseButton::Left, {}});
  EXPECT_NEAR(lists().list.scroll_metrics().scroll_offset, (kRows * kRow - 300) / 2, 1);
  // Past the bottom, released outside the strip.
  cx.simulate_event(*window, MouseMoveEvent{{100, 390}, MouseButton::Left, {}});
  cx.simulate_mouse_up(*window, {100, 390});
  EXPECT_FALSE(is_dragging(list_bar()));
  const float end = kRows * kRow - 300;
  EXPECT_FLOAT_EQ(lists().list.scroll_metrics().scroll_offset, end);
  EXPECT_EQ(element_bounds(window->last_frame(), "row-9999"), bounds_from(0, 280, 200, 20));
  // A move without the button ends a drag.
  cx.simulate_mouse_down(*window, {195, 290});
  ASSERT_TRUE(is_dragging(list_bar()));
  cx.simulate_event(*window, MouseMoveEvent{{100, 20}, std::nullopt, {}});
  EXPECT_FALSE(is_dragging(list_bar()));
  EXPECT_FLOAT_EQ(lists().list.scroll_metrics().scroll_offset, end);
}

TEST_F(ScrollbarTest, ListWheelGlidesAndOppositeTurnReplaces) {
  cx.simulate_wheel(*window, {50, 50}, ScrollDelta::lines(0, -1));
  cx.simulate_wheel(*window, {50, 50}, ScrollDelta::lines(0, -1));
  EXPECT_EQ(lists().list.scroll_metrics().scroll_offset, 0);  // not a jump
  EXPECT_NEAR(list_bar().list_wheel.pending, 2 * kWheelLinePixels, 1e-3);
  run_for(32);
  const float part = lists().list.scroll_metrics().scroll_offset;
  EXPECT_GT(part, 0);
  EXPECT_LT(part, 66);
  run_for(300);
  EXPECT_NEAR(lists().list.scroll_metrics().scroll_offset, 66.67, 0.01);
  EXPECT_FALSE(list_bar().list_wheel_step_scheduled);
  // Down, then up while gliding: the pending distance is replaced.
  cx.simulate_wheel(*window, {50, 50}, ScrollDelta::lines(0, -1));
  run_for(20);
  cx.simulate_wheel(*window, {50, 50}, ScrollDelta::lines(0, 1));
  EXPECT_FLOAT_EQ(list_bar().list_wheel.pending, -kWheelLinePixels);
  // Fractional line counts are the list's own business.
  const float before = lists().list.scroll_metrics().scroll_offset;
  run_for(300);
  cx.simulate_wheel(*window, {50, 50}, ScrollDelta::lines(0, -0.5f));
  EXPECT_EQ(list_bar().list_wheel.phase, ListWheelPhase::Idle);
  EXPECT_NE(lists().list.scroll_metrics().scroll_offset, before);
}

TEST_F(ScrollbarTest, KeyboardScrollStopsTheListGlide) {
  cx.simulate_wheel(*window, {50, 50}, ScrollDelta::lines(0, -3));
  run_for(20);
  lists().list.scroll_to({500, 0});
  run_for(200);
  EXPECT_EQ(lists().list.logical_scroll_top(), (ListOffset{500, 0}));
}

TEST_F(ScrollbarTest, WheelOverTheStripScrollsAtOnce) {
  cx.simulate_wheel(*window, {395, 100}, ScrollDelta::lines(0, -2));
  EXPECT_FLOAT_EQ(box_position(), 38);  // two lines of the window's 19 px
  cx.simulate_wheel(*window, {395, 100}, ScrollDelta::lines(-1, 0));
  EXPECT_FLOAT_EQ(box_position(), 57);  // horizontal when there is no vertical
}

TEST_F(ScrollbarTest, AnimationsOffJumpFadesAndWheel) {
  override_animations_disabled_for_tests(true);
  cx.simulate_wheel(*window, {50, 50}, ScrollDelta::lines(0, -1));
  EXPECT_NEAR(lists().list.scroll_metrics().scroll_offset, kWheelLinePixels, 1e-3);
  redraw();
  EXPECT_EQ(cubic_bezier_ease(list_bar().animated_values.at(1), cx.clock().steady_now()), 1.0f);
  run_for(901);
  EXPECT_TRUE(quads_in(bounds_from(188, 0, 12, 300)).empty());
  // A notch over the container jumps straight to its target.
  cx.simulate_wheel(*window, {300, 100}, ScrollDelta::lines(0, -1));
  EXPECT_NEAR(box_position(), kWheelLinePixels, 1e-3);
}

// ---- smooth wheel over the container ----

TEST_F(ScrollbarTest, ThreeNotchesGlideToOneHundredPixels) {
  for (int i = 0; i < 3; ++i) cx.simulate_wheel(*window, {300, 100}, ScrollDelta::lines(0, -1));
  EXPECT_LT(box_position(), 40);  // the framework's 19 px jumps were undone
  run_for(400);
  EXPECT_NEAR(box_position(), 3 * kWheelLinePixels, 1e-3);
  // At the bottom further notches start nothing.
  box().set_offset({0, -2700});
  redraw();
  cx.simulate_wheel(*window, {300, 100}, ScrollDelta::lines(0, -1));
  EXPECT_FALSE(lists().region->state->clock);
  // Touchpad pixels are left to the framework.
  cx.simulate_wheel(*window, {300, 100}, ScrollDelta::pixels(0, 7));
  EXPECT_FLOAT_EQ(box_position(), 2693);
  EXPECT_FALSE(lists().region->state->clock);
}

TEST_F(ScrollbarTest, NotchUpDuringGlideMovesTargetFromTarget) {
  box().set_offset({0, -500});
  redraw();
  cx.simulate_wheel(*window, {300, 100}, ScrollDelta::lines(0, -3));
  run_for(16);
  EXPECT_NEAR(lists().region->state->target, 600, 1e-2);
  cx.simulate_wheel(*window, {300, 100}, ScrollDelta::lines(0, 1));
  EXPECT_NEAR(lists().region->state->target, 600 - kWheelLinePixels, 1e-2);
  // Something else moves the container: the glide stops at its next frame.
  box().set_offset({0, -1000});
  run_for(100);
  EXPECT_FLOAT_EQ(box_position(), 1000);
  EXPECT_FALSE(lists().region->state->step_scheduled);
}

TEST_F(ScrollbarTest, PagingAndScrollToGlide) {
  WheelRegion region = *lists().region;
  KeyDownEvent down{*Keystroke::parse("pagedown"), false};
  EXPECT_TRUE(smooth_page_keys(region, down, *window));
  run_for(300);
  EXPECT_NEAR(box_position(), 262.5, 1e-3);  // 0.875 of 300
  KeyDownEvent up{*Keystroke::parse("pageup"), false};
  EXPECT_TRUE(smooth_page_keys(region, up, *window));
  run_for(300);
  EXPECT_FLOAT_EQ(box_position(), 0);
  EXPECT_FALSE(smooth_page_keys(region, up, *window));  // at the top the key goes on
  KeyDownEvent shifted{*Keystroke::parse("shift-pagedown"), false};
  EXPECT_FALSE(smooth_page_keys(region, shifted, *window));
  smooth_scroll_to(region, 5000, *window);
  run_for(400);
  EXPECT_FLOAT_EQ(box_position(), 2700);
  smooth_scroll_to(region, 1000, *window);
  run_for(16);
  cancel_smooth_scroll(region);
  const float stopped = box_position();
  run_for(100);
  EXPECT_FLOAT_EQ(box_position(), stopped);
}

// A view whose regions are counted and evicted.
struct Regions {
  AnyElement render(Window&, Context<Regions>&) { return div(); }
};

TEST(SmoothWheelRegistry, EvictsLeastRecentlyUsedAndForgetsReleasedViews) {
  TestAppContext cx;
  std::optional<Entity<Regions>> a = cx.app().new_entity<Regions>([] { return Regions{}; });
  Entity<Regions> b = cx.app().new_entity<Regions>([] { return Regions{}; });
  auto look = [&](const Entity<Regions>& v, const std::string& id) {
    return v.update(cx.app(), [&](Regions&, Context<Regions>& c) { return wheel_region_state(c, id); });
  };
  const WheelRegion first = look(*a, "r0");
  look(b, "other");
  for (int i = 1; i < 32; ++i) {
    std::string id = "r";
    id += std::to_string(i);
    look(*a, id);
  }
  EXPECT_EQ(look(*a, "r0").state, first.state);  // r0 is now the most recent; r1 the least
  look(*a, "r32");
  EXPECT_EQ(wheel_region_count(a->id()), 32u);
  EXPECT_EQ(look(*a, "r0").state, first.state);
  EXPECT_EQ(wheel_region_count(a->id()), 32u);
  look(*a, "r1");  // evicted, made anew, evicting r2
  EXPECT_EQ(wheel_region_count(a->id()), 32u);
  EXPECT_EQ(wheel_region_count(b.id()), 1u);
  const EntityId gone = a->id();
  a.reset();
  cx.run_until_parked();
  EXPECT_EQ(wheel_region_count(gone), 0u);
  EXPECT_EQ(wheel_region_count(b.id()), 1u);
}

}  // namespace
}  // namespace vantrell::ui
