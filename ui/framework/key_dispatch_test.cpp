#include <gtest/gtest.h>

#include "ui/framework/keymap.h"
#include "ui/framework/test_app.h"
#include "ui/framework/ui.h"

VANTRELL_ACTION(dispatch_test, FocusSearch)
VANTRELL_ACTION(dispatch_test, Next)
VANTRELL_ACTION(dispatch_test, First)
VANTRELL_ACTION(dispatch_test, RangeNext)
VANTRELL_ACTION(dispatch_test, Close)
VANTRELL_ACTION(dispatch_search, Home)
VANTRELL_ACTION(dispatch_search, Submit)
VANTRELL_ACTION(dispatch_search, Paste)

namespace vantrell::ui {
namespace {

// A history-like view: the root carries "Preview" and its own focus; a
// search box inside it carries "Search" and a focus of its own.
struct Preview {
  FocusHandle root_focus;
  FocusHandle search_focus;
  std::vector<std::string> log;
  bool search_handles_home = true;

  AnyElement render(Window&, Context<Preview>& cx) {
    Div search = div()
                     .id("search")
                     .h(28)
                     .key_context("Search")
                     .track_focus(search_focus)
                     .on_action<dispatch_search::Submit>(
                         cx.listener([](Preview& p, const auto&, Window&, auto&) { p.log.push_back("search:Submit"); }))
                     .on_key_down(cx.listener([](Preview& p, const KeyDownEvent& e, Window&, auto&) {
                       p.log.push_back("search:key " + e.keystroke.text());
                     }));
    if (search_handles_home) {
      search.on_action<dispatch_search::Home>(
          cx.listener([](Preview& p, const auto&, Window&, auto&) { p.log.push_back("search:Home"); }));
    }
    return div()
        .id("root")
        .size_full()
        .key_context("Preview")
        .track_focus(root_focus)
        .on_action<dispatch_test::FocusSearch>(cx.listener([](Preview& p, const auto&, Window& w, auto&) {
          p.log.push_back("FocusSearch");
          w.focus_at_end_of_event(p.search_focus);
        }))
        .on_action<dispatch_test::Next>(
            cx.listener([](Preview& p, const auto&, Window&, auto&) { p.log.push_back("Next"); }))
        .on_action<dispatch_test::First>(
            cx.listener([](Preview& p, const auto&, Window&, auto&) { p.log.push_back("First"); }))
        .on_action<dispatch_test::RangeNext>(
            cx.listener([](Preview& p, const auto&, Window&, auto&) { p.log.push_back("RangeNext"); }))
        .on_action<dispatch_test::Close>(
            cx.listener([](Preview& p, const auto&, Window&, auto&) { p.log.push_back("Close"); }))
        .on_key_down(cx.listener([](Preview& p, const KeyDownEvent& e, Window&, auto&) {
          p.log.push_back("root:key " + e.keystroke.text());
        }))
        .child(search);
  }
};

// Opens the view keeping a handle on its entity.
class KeyDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    Keymap& keys = cx.app().keymap();
    ASSERT_TRUE(keys.bind<dispatch_test::FocusSearch>("ctrl-f", "Preview"));
    ASSERT_TRUE(keys.bind<dispatch_test::Next>("down", "Preview"));
    ASSERT_TRUE(keys.bind<dispatch_test::First>("home", "Preview"));
    ASSERT_TRUE(keys.bind<dispatch_test::RangeNext>("shift-down", "Preview && !Search"));
    ASSERT_TRUE(keys.bind<dispatch_search::Home>("home", "Search"));
    ASSERT_TRUE(keys.bind<dispatch_search::Submit>("enter", "Search"));
    ASSERT_TRUE(keys.bind<dispatch_search::Paste>("ctrl-v", "Search"));
    window = &cx.open_window<Preview>({}, [this](Window&, App& app) {
      entity = app.new_entity<Preview>([&] { return Preview{app.focus_handle(), app.focus_handle(), {}, true}; });
      return entity;
    });
  }
  Preview& preview() { return const_cast<Preview&>(entity.read(cx.app())); }
  std::vector<std::string> take_log() { return std::exchange(preview().log, {}); }

  TestAppContext cx;
  Window* window = nullptr;
  Entity<Preview> entity;
};

using Log = std::vector<std::string>;

TEST_F(KeyDispatch, KeystrokesReachActionsUnderNestedContexts) {
  preview().root_focus.focus(*window);
  cx.run_until_parked();
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "ctrl-f down enter"));
  // ctrl-f focuses the search box at the end of its event; "down" is bound
  // only by the outer context and still acts; "enter" is the box's own.
  EXPECT_EQ(take_log(), (Log{"FocusSearch", "Next", "search:Submit"}));
  EXPECT_TRUE(preview().search_focus.is_focused(*window));
  EXPECT_TRUE(preview().root_focus.contains_focused(*window));
  auto stack = window->key_context_stack();
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack[1].names[0], "Search");
}

TEST_F(KeyDispatch, DeeperContextOverridesShallowerOne) {
  preview().search_focus.focus(*window);
  cx.run_until_parked();
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "home"));
  EXPECT_EQ(take_log(), (Log{"search:Home"}));
  preview().root_focus.focus(*window);
  cx.run_until_parked();
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "home"));
  EXPECT_EQ(take_log(), (Log{"First"}));
}

TEST_F(KeyDispatch, BindingWithoutHandlerOnThePathFallsBack) {
  entity.update(cx.app(), [](Preview& p, Context<Preview>& c) {
    p.search_handles_home = false;
    c.notify();
  });
  preview().search_focus.focus(*window);
  cx.run_until_parked();
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "home"));
  EXPECT_EQ(take_log(), (Log{"First"}));
}

TEST_F(KeyDispatch, NegatedContextAndUnboundKeysReachBubbleListeners) {
  preview().search_focus.focus(*window);
  cx.run_until_parked();
  // "shift-down" is bound only outside the search box: there it is unbound
  // and bubbles from the box to the root as a raw key.
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "shift-down escape"));
  EXPECT_EQ(take_log(), (Log{"search:key shift-down", "root:key shift-down", "search:key escape", "root:key escape"}));
  preview().root_focus.focus(*window);
  cx.run_until_parked();
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "shift-down"));
  EXPECT_EQ(take_log(), (Log{"RangeNext"}));
  // A bound key whose action nobody on the path handles is raw too.
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "ctrl-v"));
  EXPECT_EQ(take_log(), (Log{"root:key ctrl-v"}));
}

TEST_F(KeyDispatch, SameBindingAddedTwiceDispatchesOnce) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(cx.app().keymap().bind<dispatch_test::Next>("down", "Preview"));
  preview().root_focus.focus(*window);
  cx.run_until_parked();
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "down"));
  EXPECT_EQ(take_log(), (Log{"Next"}));
}

TEST_F(KeyDispatch, ActionsByNameAndWithoutFocus) {
  // Without a focus, keys go along the root's own path.
  ASSERT_TRUE(cx.simulate_keystrokes(*window, "down"));
  EXPECT_EQ(take_log(), (Log{"Next"}));
  auto handled = window->dispatch_action_by_name("dispatch_test::Close");
  ASSERT_TRUE(handled);
  EXPECT_TRUE(*handled);
  EXPECT_EQ(take_log(), (Log{"Close"}));
  auto unknown = window->dispatch_action_by_name("dispatch_test::Nothing");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().kind, ErrorKind::NotFound);
  EXPECT_FALSE(window->dispatch_action(dispatch_search::Paste{}));
  EXPECT_FALSE(cx.simulate_keystrokes(*window, "ctrl-nope"));
}

TEST_F(KeyDispatch, FocusGoesWithTheLastHandle) {
  {
    FocusHandle temporary = cx.app().focus_handle();
    temporary.focus(*window);
    EXPECT_EQ(window->focused(), temporary.id());
  }
  EXPECT_EQ(window->focused(), 0u);
  preview().root_focus.focus(*window);
  window->blur();
  EXPECT_FALSE(preview().root_focus.is_focused(*window));
}

}  // namespace
}  // namespace vantrell::ui
