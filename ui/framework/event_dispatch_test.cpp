#include <gtest/gtest.h>

#include "ui/framework/frame_probe.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

namespace vantrell::ui {
namespace {

using Log = std::vector<std::string>;
using namespace std::chrono_literals;

// Two nested boxes: "outer" (0,0 200x200) holds "inner" (50,50 100x100).
struct Nested {
  Log* log;
  FocusHandle outer_focus;
  FocusHandle inner_focus;
  bool inner_capture_stops = false;
  bool inner_prevents_default = false;
  bool register_window_listener = true;

  AnyElement render(Window&, Context<Nested>&) {
    Log* out = log;
    bool stops = inner_capture_stops;
    bool prevents = inner_prevents_default;
    bool window_listener = register_window_listener;
    return div()
        .id("outer")
        .size(200)
        .padding(50)
        .track_focus(outer_focus)
        .capture_mouse_down(MouseButton::Left,
                            [out](const MouseDownEvent&, Window&, App&) { out->push_back("outer capture"); })
        .on_mouse_down(MouseButton::Left,
                       [out](const MouseDownEvent&, Window&, App&) { out->push_back("outer bubble"); })
        .capture_key_down([out](const KeyDownEvent&, Window&, App&) { out->push_back("outer key capture"); })
        .on_key_down([out](const KeyDownEvent&, Window&, App&) { out->push_back("outer key bubble"); })
        .child(div()
                   .id("inner")
                   .size(100)
                   .track_focus(inner_focus)
                   .capture_mouse_down(MouseButton::Left,
                                       [out, stops](const MouseDownEvent&, Window& w, App&) {
                                         out->push_back("inner capture");
                                         if (stops) w.stop_propagation();
                                       })
                   .on_mouse_down(MouseButton::Left,
                                  [out, prevents](const MouseDownEvent& e, Window& w, App&) {
                                    out->push_back("inner bubble " + std::to_string(e.click_count));
                                    if (prevents) w.prevent_default();
                                  })
                   .on_mouse_up_out(MouseButton::Left,
                                    [out](const MouseUpEvent&, Window&, App&) { out->push_back("inner up outside"); })
                   .capture_key_down([out, stops](const KeyDownEvent&, Window& w, App&) {
                     out->push_back("inner key capture");
                     if (stops) w.stop_propagation();
                   })
                   .on_key_down([out](const KeyDownEvent&, Window&, App&) { out->push_back("inner key bubble"); })
                   .child(canvas<int>([](Bounds, Window&, App&) { return 0; },
                                      [out, window_listener](Bounds, int&, Window& w, App&) {
                                        if (!window_listener) return;
                                        w.on_mouse_event<MouseDownEvent>(
                                            [out](const MouseDownEvent&, DispatchPhase phase, Window&, App&) {
                                              out->push_back(phase == DispatchPhase::Capture ? "window capture"
                                                                                             : "window bubble");
                                            });
                                      })
                              .size(1)));
  }
};

class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &cx.open_window<Nested>({}, [this](Window&, App& app) {
      entity = app.new_entity<Nested>([&] { return Nested{&log, app.focus_handle(), app.focus_handle()}; });
      return entity;
    });
  }
  Nested& nested() { return const_cast<Nested&>(entity.read(cx.app())); }
  void change(std::function<void(Nested&)> f) {
    entity.update(cx.app(), [&](Nested& n, Context<Nested>& c) {
      f(n);
      c.notify();
    });
    cx.run_until_parked();
  }

  TestAppContext cx;
  Window* window = nullptr;
  Entity<Nested> entity;
  Log log;
};

TEST_F(PointerTest, CaptureRunsRootToLeafThenBubbleLeafToRoot) {
  cx.simulate_mouse_down(*window, {100, 100});
  EXPECT_EQ(log, (Log{"outer capture", "inner capture", "window capture", "window bubble", "inner bubble 1",
                      "outer bubble"}));
  // The press focused the innermost focusable element under the pointer.
  EXPECT_TRUE(nested().inner_focus.is_focused(*window));
  log.clear();
  cx.simulate_mouse_up(*window, {100, 100});
  cx.simulate_mouse_down(*window, {60, 10});  // outside inner
  cx.simulate_mouse_up(*window, {60, 10});
  EXPECT_EQ(log, (Log{"outer capture", "window capture", "window bubble", "outer bubble", "inner up outside"}));
  EXPECT_TRUE(nested().outer_focus.is_focused(*window));
}

TEST_F(PointerTest, StopPropagationEndsBothPhases) {
  change([](Nested& n) { n.inner_capture_stops = true; });
  cx.simulate_mouse_down(*window, {100, 100});
  EXPECT_EQ(log, (Log{"outer capture", "inner capture"}));
  log.clear();
  nested().inner_focus.focus(*window);
  cx.run_until_parked();
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "x"));
  EXPECT_EQ(log, (Log{"outer key capture", "inner key capture"}));
  change([](Nested& n) { n.inner_capture_stops = false; });
  log.clear();
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "x"));
  EXPECT_EQ(log, (Log{"outer key capture", "inner key capture", "inner key bubble", "outer key bubble"}));
}

TEST_F(PointerTest, PreventDefaultKeepsTheFocus) {
  nested().outer_focus.focus(*window);
  change([](Nested& n) { n.inner_prevents_default = true; });
  cx.simulate_mouse_down(*window, {100, 100});
  EXPECT_TRUE(nested().outer_focus.is_focused(*window));
  change([](Nested& n) { n.inner_prevents_default = false; });
  cx.advance_clock(1s);
  cx.simulate_mouse_down(*window, {100, 100});
  EXPECT_TRUE(nested().inner_focus.is_focused(*window));
}

TEST_F(PointerTest, ClickCountsFollowTimeAndDistance) {
  auto press = [&](Point p) {
    log.clear();
    cx.simulate_mouse_down(*window, p);
    cx.simulate_mouse_up(*window, p);
    return log.at(4);
  };
  EXPECT_EQ(press({100, 100}), "inner bubble 1");
  cx.advance_clock(200ms);
  EXPECT_EQ(press({102, 101}), "inner bubble 2");
  EXPECT_EQ(press({102, 101}), "inner bubble 3");
  EXPECT_EQ(press({110, 101}), "inner bubble 1");  // moved too far
  cx.advance_clock(600ms);
  EXPECT_EQ(press({110, 101}), "inner bubble 1");  // too late
}

TEST_F(PointerTest, WindowListenersLiveOneFrame) {
  change([](Nested& n) { n.register_window_listener = false; });
  cx.simulate_mouse_down(*window, {100, 100});
  EXPECT_EQ(std::count(log.begin(), log.end(), "window capture"), 0);
}

// Clicks, hover, tooltips and drags on a row of boxes.
struct Board {
  Log* log;
  AnyElement render(Window&, Context<Board>&) {
    Log* out = log;
    auto tip = [](std::string text) {
      return [text](Window&, App& app) {
        struct Tip {
          std::string text;
          AnyElement render(Window&, Context<Tip>&) { return div().id("tooltip").padding(4).child(text_element()); }
          AnyElement text_element() { return ::vantrell::ui::text(text); }
        };
        return any_view(app.new_entity<Tip>([&] { return Tip{text}; }));
      };
    };
    return div()
        .flex_row()
        .size_full()
        .child(div()
                   .id("button")
                   .size(50)
                   .on_click([out](const ClickEvent& e, Window&, App&) {
                     out->push_back("click " + std::to_string(e.click_count) + (e.keyboard ? " key" : ""));
                   })
                   .on_hover([out](bool hovered, Window&, App&) { out->push_back(hovered ? "enter" : "leave"); })
                   .tooltip(tip("Copy to clipboard")))
        .child(div().id("source").size(50).on_drag(std::string("payload"),
                                                   [](const std::string& v, Point, Window&, App& app) {
                                                     struct Preview {
                                                       std::string v;
                                                       AnyElement render(Window&, Context<Preview>&) {
                                                         return div().id("drag-preview").size(20);
                                                       }
                                                     };
                                                     return any_view(
                                                         app.new_entity<Preview>([&] { return Preview{v}; }));
                                                   }))
        .child(div()
                   .id("target")
                   .size(50)
                   .on_drag_move<std::string>([out](const DragMoveEvent<std::string>& e, Window&, App&) {
                     if (e.bounds.contains(e.position)) out->push_back("over " + e.value);
                   })
                   .on_drop<std::string>([out](const std::string& v, Window&, App&) { out->push_back("drop " + v); }));
  }
};

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowOptions options;
    options.bounds = bounds_from(0, 0, 300, 200);
    window = &cx.open_window<Board>(
        options, [this](Window&, App& app) { return app.new_entity<Board>([&] { return Board{&log}; }); });
  }
  TestAppContext cx;
  Window* window = nullptr;
  Log log;
};

TEST_F(BoardTest, ClickNeedsPressAndReleaseOnTheElement) {
  ASSERT_TRUE(cx.simulate_click(*window, "button"));
  cx.advance_clock(std::chrono::milliseconds(100));
  ASSERT_TRUE(cx.simulate_click(*window, "button"));
  EXPECT_EQ(log, (Log{"enter", "click 1", "click 2"}));
  log.clear();
  cx.advance_clock(std::chrono::seconds(1));
  cx.simulate_mouse_down(*window, {75, 25});  // on "source"
  cx.simulate_mouse_move(*window, {25, 25});
  cx.simulate_mouse_up(*window, {25, 25});
  EXPECT_EQ(log, (Log{"leave", "enter"}));
}

TEST_F(BoardTest, TooltipShowsAfterRestingAndHidesOnLeave) {
  cx.simulate_mouse_move(*window, {25, 25});
  EXPECT_FALSE(window->tooltip_visible());
  cx.advance_clock(std::chrono::milliseconds(499));
  EXPECT_FALSE(window->tooltip_visible());
  cx.advance_clock(std::chrono::milliseconds(1));
  ASSERT_TRUE(window->tooltip_visible());
  // Overlays are kept with the frame's input, outside the element tree.
  const auto& overlays = window->last_frame().input->overlays;
  ASSERT_EQ(overlays.size(), 1u);
  EXPECT_EQ(overlays[0]->bounds.origin, (Point{33, 45}));  // pointer + (8, 20)
  std::function<std::string(const Element*)> text_of = [&](const Element* e) {
    std::string t = e->inspected_text();
    for (const AnyElement& c : e->children()) t += text_of(c.get());
    return t;
  };
  EXPECT_EQ(text_of(overlays[0].get()), "Copy to clipboard");
  cx.simulate_mouse_move(*window, {40, 25});
  EXPECT_TRUE(window->tooltip_visible());
  cx.simulate_mouse_move(*window, {275, 150});
  EXPECT_FALSE(window->tooltip_visible());
  EXPECT_TRUE(window->last_frame().input->overlays.empty());
  // A press dismisses it for good while the pointer stays.
  cx.simulate_mouse_move(*window, {25, 25});
  cx.advance_clock(std::chrono::seconds(1));
  ASSERT_TRUE(window->tooltip_visible());
  cx.simulate_mouse_down(*window, {25, 25});
  cx.simulate_mouse_move(*window, {26, 25});
  cx.advance_clock(std::chrono::seconds(1));
  EXPECT_FALSE(window->tooltip_visible());
}

TEST_F(BoardTest, TypedDragCarriesItsValueToTheDrop) {
  cx.simulate_mouse_down(*window, {70, 20});
  cx.simulate_event(*window, MouseMoveEvent{{71, 21}, MouseButton::Left, {}});
  EXPECT_FALSE(window->has_active_drag());  // within the threshold
  cx.simulate_event(*window, MouseMoveEvent{{120, 30}, MouseButton::Left, {}});
  ASSERT_TRUE(window->has_active_drag());
  ASSERT_NE(window->active_drag<std::string>(), nullptr);
  EXPECT_EQ(*window->active_drag<std::string>(), "payload");
  EXPECT_EQ(window->active_drag<int>(), nullptr);
  // The preview keeps the grab offset (20, 20) from the pointer.
  ASSERT_EQ(window->last_frame().input->overlays.size(), 1u);
  EXPECT_EQ(window->last_frame().input->overlays[0]->bounds, bounds_from(100, 10, 20, 20));
  cx.simulate_event(*window, MouseMoveEvent{{125, 30}, MouseButton::Left, {}});
  cx.simulate_mouse_up(*window, {125, 30});
  EXPECT_EQ(log, (Log{"over payload", "over payload", "drop payload"}));
  EXPECT_FALSE(window->has_active_drag());
  EXPECT_TRUE(window->last_frame().input->overlays.empty());
}

TEST_F(BoardTest, EnterOnAFocusedClickableClicks) {
  struct Focusable {
    Log* log;
    FocusHandle focus;
    AnyElement render(Window&, Context<Focusable>&) {
      Log* out = log;
      return div().id("b").size(10).track_focus(focus).on_click(
          [out](const ClickEvent& e, Window&, App&) { out->push_back(e.keyboard ? "key click" : "click"); });
    }
  };
  Entity<Focusable> entity;
  Window& w = cx.open_window<Focusable>({}, [&](Window&, App& app) {
    entity = app.new_entity<Focusable>([&] { return Focusable{&log, app.focus_handle()}; });
    return entity;
  });
  entity.read(cx.app()).focus.focus(w);
  cx.run_until_parked();
  ASSERT_TRUE(cx.simulate_keystrokes(w, "enter space shift-enter"));
  EXPECT_EQ(log, (Log{"key click", "key click"}));
}

}  // namespace
}  // namespace vantrell::ui
