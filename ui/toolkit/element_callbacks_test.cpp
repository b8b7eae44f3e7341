#include "ui/toolkit/element_callbacks.h"

#include <gtest/gtest.h>

#include "ui/framework/test_app.h"
#include "ui/toolkit/motion.h"

namespace vantrell::ui {
namespace {

// A focusable box with a back-button blocker, under a popup that covers
// its top half; the box scrolls by the smooth wheel.
struct Covered {
  FocusHandle outer;
  FocusHandle box_focus;
  std::optional<WheelRegion> region;
  AnyElement render(Window&, Context<Covered>& cx) {
    region = wheel_region_state(cx, "covered");
    Div box = div();
    box.id("covered").size_full().overflow_y_scroll().track_scroll(region->handle).track_focus(box_focus);
    for (int i = 0; i < 40; ++i) box.child(div().h(40).flex_none());
    box.on_any_mouse_down(press_blocker(MouseButton::Back));
    box.on_scroll_wheel(wheel_forwarder(region->state, region->handle));
    return div()
        .relative()
        .size_full()
        .track_focus(outer)
        .child(box)
        .child(div().id("popup").absolute().top(0).left(0).right(0).h(100).occlude().on_any_mouse_down(
            event_stopper<MouseDownEvent>()));
  }
};

TEST(ElementCallbacks, FiltersActOnlyWhenTheirConditionHolds) {
  override_animations_disabled_for_tests(true);
  TestAppContext cx;
  WindowOptions options;
  options.bounds = Bounds{{0, 0}, {300, 300}};
  Entity<Covered> view;
  Window& w = cx.open_window<Covered>(options, [&](Window&, App& app) {
    view = app.new_entity<Covered>([&] { return Covered{app.focus_handle(), app.focus_handle(), std::nullopt}; });
    return view;
  });
  const Covered& c = view.read(cx.app());
  // The wheel over the popup still reaches the list below it.
  cx.simulate_wheel(w, {50, 50}, ScrollDelta::lines(0, -1));
  EXPECT_NEAR(-c.region->handle.offset().y, 33.333332f, 1e-3);
  // The back button is blocked (no focus move), the forward button is not.
  cx.simulate_mouse_down(w, {50, 200}, MouseButton::Back);
  EXPECT_FALSE(c.box_focus.is_focused(w));
  cx.simulate_mouse_up(w, {50, 200}, MouseButton::Back);
  cx.simulate_mouse_down(w, {50, 200}, MouseButton::Forward);
  EXPECT_TRUE(c.box_focus.is_focused(w));
  override_animations_disabled_for_tests(std::nullopt);
}

TEST(ElementCallbacks, FadeAndRiseAndOneShotText) {
  Div d = div();
  fade_and_rise_frame(d, 0);
  EXPECT_EQ(d.node().style.opacity, 0.0f);
  EXPECT_EQ(d.node().style.margin.top, px(5));
  fade_and_rise_frame(d, 1);
  EXPECT_EQ(d.node().style.opacity, 1.0f);
  EXPECT_EQ(d.node().style.margin.top, px(0));
  fade_in_frame(d, 0.5f);
  EXPECT_EQ(d.node().style.opacity, 0.5f);

  TestAppContext cx;
  std::vector<std::string> seen;
  auto shim = text_callback_shim<ClickEvent>(
      "preset-3", std::make_shared<const TextCallback>([&](std::string t, Window&, App&) { seen.push_back(t); }));
  WindowOptions options;
  struct Empty {
    AnyElement render(Window&, Context<Empty>&) { return div(); }
  };
  Window& w = cx.open_window<Empty>(options, [](Window&, App& app) { return app.new_entity<Empty>([] { return Empty{}; }); });
  shim(ClickEvent{}, w, cx.app());
  shim(ClickEvent{}, w, cx.app());
  EXPECT_EQ(seen, std::vector<std::string>{"preset-3"});
}

}  // namespace
}  // namespace vantrell::ui
