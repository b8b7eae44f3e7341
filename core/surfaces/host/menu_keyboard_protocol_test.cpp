#include "core/surfaces/host/menu_keyboard_protocol.h"

#include <gtest/gtest.h>

#include "core/input/active_window.h"
#include "core/input/input_routing.h"
#include "core/surfaces/host/menu_session_checks.h"
#include "core/surfaces/host/surfaces_host_fixture.h"

namespace vantrell {
namespace {

using testing::SurfacesHost;

class MenuKeyboard : public ::testing::Test {
 protected:
  MenuKeyboard() {
    target_ = host_.desktop().open_program("C:\\apps\\editor.exe").window;
    host_.menus()->facts = SuperMenuFacts{true, false, "s1", 3};
    host_.menus()->sessions["s1"] = target_;
    host_.with([&](HostState&, WindowRegistry& r, NativeSurfaceState&) {
      r.surfaces.windows.super_menu = kMenu;
      r.windows.native_ui_attached = true;
    });
    ticket_ = *issue_menu_ticket(host_.host(), "s1", 3, kMenu, true);
  }

  std::uint64_t generation() {
    return host_.with([](HostState&, WindowRegistry& r, NativeSurfaceState&) { return r.windows.menu_keyboard.generation; });
  }
  bool key(std::uint32_t vk) {
    KeyEvent event;
    event.key = vk;
    event.down = true;
    const bool swallowed = route_keyboard_event(host_.host(), host_.input(), event, target_, false);
    event.down = false;
    (void)route_keyboard_event(host_.host(), host_.input(), event, target_, false);
    return swallowed;
  }

  static constexpr platform::Hwnd kMenu = 700;
  SurfacesHost host_;
  platform::Hwnd target_ = 0;
  SurfaceSessionTicket ticket_;
};

TEST_F(MenuKeyboard, TwoStepBindingTakesTheModesKeysForTheMenu) {
  ASSERT_TRUE(prepare_menu_keyboard_binding(host_.host(), ticket_));
  ASSERT_TRUE(complete_menu_keyboard_binding(host_.host(), ticket_, menu_key_mode::VerticalList{}));
  EXPECT_TRUE(key(40));
  EXPECT_FALSE(key(37));  // ArrowLeft is the target's in a vertical list
  auto event = next_menu_key_event(host_.host());
  ASSERT_TRUE(event);
  EXPECT_EQ(event->key, "ArrowDown");
  EXPECT_TRUE(menu_ticket_accepted(host_.host(), event->ticket));
  EXPECT_FALSE(next_menu_key_event(host_.host()));

  // Same mode: nothing moves; another mode: a new generation.
  const std::uint64_t before = generation();
  EXPECT_TRUE(bind_menu_keyboard(host_.host(), ticket_, menu_key_mode::VerticalList{}));
  EXPECT_EQ(generation(), before);
  EXPECT_TRUE(key(40));
  EXPECT_TRUE(bind_menu_keyboard(host_.host(), ticket_, menu_key_mode::EscapeOnly{}));
  EXPECT_GT(generation(), before);
  // The key queued before the reset is discarded; the old binding is refused.
  EXPECT_FALSE(next_menu_key_event(host_.host()));
  EXPECT_FALSE(menu_ticket_accepted(host_.host(), event->ticket));
}

TEST_F(MenuKeyboard, AnIncomingDragBetweenPrepareAndCompleteFails) {
  ASSERT_TRUE(prepare_menu_keyboard_binding(host_.host(), ticket_));
  host_.with([](HostState&, WindowRegistry&, NativeSurfaceState& p) { ++p.incoming_drag_sequence; });
  EXPECT_FALSE(complete_menu_keyboard_binding(host_.host(), ticket_, menu_key_mode::VerticalList{}));
  EXPECT_FALSE(host_.with(
      [](HostState&, WindowRegistry& r, NativeSurfaceState&) { return r.windows.menu_keyboard.pending_binding.has_value(); }));
  // Armed but unbound with a matching armed ticket: direct binding refused.
  EXPECT_FALSE(bind_menu_keyboard(host_.host(), ticket_, menu_key_mode::VerticalList{}));
}

TEST_F(MenuKeyboard, TheInputTargetOutlivesTheMenuUntilTheForegroundMoves) {
  ASSERT_TRUE(arm_menu_keyboard(host_.host(), ticket_));
  host_.with([&](HostState&, WindowRegistry& r, NativeSurfaceState&) {
    capture_menu_pending_input_target(r.windows.menu_keyboard, std::string("s1"), 3, kMenu, activation_epoch());
  });
  host_.menus()->facts = SuperMenuFacts{false, false, std::nullopt, 4};
  ASSERT_TRUE(host_.desktop().desktop().system->environment().set("VANTRELL_LISKER_HEADLESS", "1"));
  host_.with([&](HostState&, WindowRegistry& r, NativeSurfaceState&) { r.windows.last_foreground_window = kMenu; });
  auto taken = take_menu_input_target(host_.host(), ticket_, false);
  ASSERT_TRUE(taken) << taken.error().message;
  EXPECT_EQ(taken->window, target_);
  host_.with([&](HostState&, WindowRegistry& r, NativeSurfaceState&) { r.windows.last_foreground_window = target_; });
  EXPECT_FALSE(take_menu_input_target(host_.host(), ticket_, false));
  host_.with([&](HostState&, WindowRegistry& r, NativeSurfaceState&) { r.windows.last_foreground_window = kMenu; });
  EXPECT_TRUE(restore_menu_input_target(host_.host(), ticket_));
  EXPECT_FALSE(take_menu_input_target(host_.host(), ticket_, false));  // consumed
}

}  // namespace
}  // namespace vantrell
