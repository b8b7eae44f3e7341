#include "core/surfaces/fifo_keyboard_navigation.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

using C = FifoKeyboardControl;

FifoKeyboardLayout three_rows(std::uint64_t revision = 1) {
  FifoKeyboardLayout layout;
  layout.focused = C::panel();
  layout.controls = {C::of_row(0), C::of_row(1), C::of_row(2), C::retry(), C::start(), C::cancel()};
  layout.instance = 7;
  layout.revision = revision;
  return layout;
}

struct Nav {
  FifoKeyboardNavigation nav = create_fifo_keyboard_navigation();
  bool eligible = true;

  bool press(std::uint32_t vk, bool shift = false, bool ctrl = false) {
    return handle_fifo_key(nav, SessionKey{vk, false, ctrl, shift, false}, true, false, eligible);
  }
  bool repeat(std::uint32_t vk, bool shift = false) {
    return handle_fifo_key(nav, SessionKey{vk, false, false, shift, false}, true, true, eligible);
  }
  bool release(std::uint32_t vk) { return handle_fifo_key(nav, SessionKey{vk}, false, false, eligible); }
  std::vector<FifoKeyboardEvent> drain() {
    std::vector<FifoKeyboardEvent> out;
    while (auto e = nav.queue.pop()) out.push_back(*e);
    return out;
  }
};

TEST(FifoKeyboardNavigation, LayoutValidation) {
  struct Case {
    const char* name;
    std::vector<C> controls;
    bool starting;
    bool ok;
  };
  const Case cases[] = {
      {"panel among controls", {C::panel(), C::cancel()}, false, false},
      {"repeated row", {C::of_row(1), C::of_row(1), C::cancel()}, false, false},
      {"no cancel", {C::of_row(0), C::start()}, false, false},
      {"empty while starting", {}, true, true},
      {"rows and cancel", {C::of_row(0), C::of_row(1), C::cancel()}, false, true},
  };
  for (const Case& c : cases) {
    FifoKeyboardNavigation nav = create_fifo_keyboard_navigation();
    FifoKeyboardLayout layout;
    layout.controls = c.controls;
    layout.starting = c.starting;
    const Status status = apply_fifo_keyboard_layout(nav, layout);
    EXPECT_EQ(status.has_value(), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(status.error().message, kFifoLayoutInvalidMessage);
      EXPECT_FALSE(nav.layout);
    }
  }
}

TEST(FifoKeyboardNavigation, TabOrderArrowsAndModifiers) {
  Nav n;
  ASSERT_TRUE(apply_fifo_keyboard_layout(n.nav, three_rows()));
  EXPECT_TRUE(n.press(9));  // Panel is outside the order: the first control
  EXPECT_EQ(n.nav.focus, C::of_row(0));
  EXPECT_TRUE(n.press(9, true));  // Shift+Tab backwards wraps to Cancel
  EXPECT_EQ(n.nav.focus, C::cancel());
  EXPECT_FALSE(n.press(13, true));  // Shift with another key
  EXPECT_FALSE(n.press(9, false, true));  // Ctrl+Tab
  EXPECT_FALSE(n.press(65));
  n.nav.selected_row = 9;  // past every row
  EXPECT_TRUE(n.press(40));
  EXPECT_EQ(n.nav.focus, C::of_row(2));
  EXPECT_TRUE(n.press(40));  // stays on the last row
  EXPECT_EQ(n.nav.selected_row, 2u);
  EXPECT_TRUE(n.press(38));
  EXPECT_TRUE(n.press(38));
  EXPECT_TRUE(n.press(38));  // stays on the first
  EXPECT_EQ(n.nav.focus, C::of_row(0));
  EXPECT_TRUE(n.press(27));
  const auto events = n.drain();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().target, C::cancel());
  EXPECT_EQ(events.back().key, "Escape");
}

TEST(FifoKeyboardNavigation, EnterFromPanelTargetsStartOrNothing) {
  Nav n;
  ASSERT_TRUE(apply_fifo_keyboard_layout(n.nav, three_rows()));
  EXPECT_TRUE(n.press(13));
  auto events = n.drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].target, C::start());

  FifoKeyboardLayout no_start = three_rows(2);
  no_start.controls = {C::of_row(0), C::cancel()};
  ASSERT_TRUE(apply_fifo_keyboard_layout(n.nav, no_start));
  EXPECT_TRUE(n.press(13));  // consumed, not actionable
  EXPECT_TRUE(n.drain().empty());
}

TEST(FifoKeyboardNavigation, SpaceReleasedAfterTheFocusMovedMakesNoEvent) {
  Nav n;
  FifoKeyboardLayout layout = three_rows();
  layout.focused = C::of_row(1);
  layout.selected_row = 1;
  ASSERT_TRUE(apply_fifo_keyboard_layout(n.nav, layout));
  EXPECT_TRUE(n.press(32));
  EXPECT_TRUE(n.press(40));  // the focus moves
  n.drain();
  EXPECT_TRUE(n.release(32));
  EXPECT_TRUE(n.drain().empty());
  EXPECT_EQ(n.nav.selected_row, 2u);

  // Without a move the release selects the row and reports it.
  EXPECT_TRUE(n.press(32));
  EXPECT_TRUE(n.release(32));
  const auto events = n.drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[1].pressed);
  EXPECT_EQ(events[1].target, C::of_row(2));
}

TEST(FifoKeyboardNavigation, KeyHeldAcrossADropIsConsumedWithoutEvent) {
  Nav n;
  ASSERT_TRUE(apply_fifo_keyboard_layout(n.nav, three_rows()));
  EXPECT_TRUE(n.press(40));
  n.drain();
  drop_fifo_layout(n.nav);
  EXPECT_TRUE(n.repeat(40));
  EXPECT_TRUE(n.release(40));
  EXPECT_TRUE(n.drain().empty());
  EXPECT_FALSE(n.press(40));  // no layout: nothing consumed
}

TEST(FifoKeyboardNavigation, RepeatsOnlyForArrowsAndTab) {
  Nav n;
  ASSERT_TRUE(apply_fifo_keyboard_layout(n.nav, three_rows()));
  EXPECT_TRUE(n.press(40));
  EXPECT_TRUE(n.repeat(40));
  EXPECT_TRUE(n.press(13));
  EXPECT_TRUE(n.repeat(13));
  const auto events = n.drain();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_TRUE(events[1].repeat);
  EXPECT_EQ(events[2].key, "Enter");
}

TEST(FifoKeyboardNavigation, SixtyFifthEventDropsTheLayout) {
  Nav n;
  ASSERT_TRUE(apply_fifo_keyboard_layout(n.nav, three_rows()));
  EXPECT_TRUE(n.press(40));
  for (int i = 0; i < 63; ++i) n.repeat(40);
  EXPECT_EQ(n.nav.queue.size(), 64u);
  n.repeat(40);
  EXPECT_FALSE(n.nav.layout);
  EXPECT_TRUE(n.nav.queue.empty());
  EXPECT_FALSE(n.press(9));
}

TEST(FifoKeyboardNavigation, IneligibleEventDropsTheLayoutAndStartingFreezes) {
  Nav n;
  ASSERT_TRUE(apply_fifo_keyboard_layout(n.nav, three_rows()));
  const std::uint64_t generation = n.nav.layout_generation;
  n.eligible = false;
  EXPECT_FALSE(n.press(9));
  EXPECT_FALSE(n.nav.layout);
  EXPECT_EQ(n.nav.layout_generation, generation + 1);

  n.eligible = true;
  FifoKeyboardLayout starting;
  starting.starting = true;
  starting.revision = 3;
  ASSERT_TRUE(apply_fifo_keyboard_layout(n.nav, starting));
  EXPECT_TRUE(n.press(9));  // consumed, no event
  EXPECT_TRUE(n.release(9));
  EXPECT_TRUE(n.drain().empty());
}

TEST(FifoKeyboardNavigation, ReapplyingAnEqualLayoutChangesNothing) {
  Nav n;
  ASSERT_TRUE(apply_fifo_keyboard_layout(n.nav, three_rows()));
  n.press(40);
  const std::uint64_t generation = n.nav.layout_generation;
  FifoKeyboardLayout same = three_rows();
  same.focused = C::cancel();  // not compared
  ASSERT_TRUE(apply_fifo_keyboard_layout(n.nav, same));
  EXPECT_EQ(n.nav.layout_generation, generation);
  EXPECT_EQ(n.nav.queue.size(), 1u);
  ASSERT_TRUE(apply_fifo_keyboard_layout(n.nav, three_rows(2)));
  EXPECT_EQ(n.nav.layout_generation, generation + 1);
  EXPECT_TRUE(n.nav.queue.empty());
}

}  // namespace
}  // namespace vantrell
