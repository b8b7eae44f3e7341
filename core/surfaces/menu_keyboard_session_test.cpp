#include "core/surfaces/menu_keyboard_session.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

using namespace menu_key_mode;

TEST(MenuKeyName, EachModeTakesExactlyItsKeys) {
  struct Case {
    MenuKeyMode mode;
    std::vector<std::uint32_t> taken;
  };
  const std::vector<Case> cases = {
      {EscapeOnly{}, {27}},
      {HorizontalList{}, {13, 27, 37, 39}},
      {VerticalList{}, {13, 27, 38, 40}},
      {FocusedItem{"x"}, {27, 35, 36, 37, 39}},
  };
  for (const Case& c : cases) {
    for (std::uint32_t vk : {8u, 9u, 13u, 27u, 32u, 35u, 36u, 37u, 38u, 39u, 40u, 65u}) {
      const bool expected = std::find(c.taken.begin(), c.taken.end(), vk) != c.taken.end();
      EXPECT_EQ(menu_key_name(c.mode, vk).has_value(), expected) << c.mode.index() << " vk " << vk;
    }
  }
  EXPECT_EQ(menu_key_name(VerticalList{}, 40), "ArrowDown");
  EXPECT_EQ(menu_key_name(FocusedItem{}, 36), "Home");
}

TEST(MenuKeyboardSession, SixtyFifthKeyResetsTheSession) {
  MenuKeyboardSession session;
  session.bound = SurfaceSessionTicket{};
  session.active = true;
  for (int i = 0; i < 64; ++i) queue_menu_key_event(session, MenuKeyEvent{{}, "Enter"});
  EXPECT_EQ(session.queue.size(), 64u);
  EXPECT_EQ(session.generation, 0u);
  queue_menu_key_event(session, MenuKeyEvent{{}, "Escape"});
  EXPECT_TRUE(session.queue.empty());
  EXPECT_EQ(session.generation, 1u);
  EXPECT_FALSE(session.bound);
  EXPECT_FALSE(session.active);
}

TEST(MenuKeyboardSession, ResetKeepsTheArmedTicketAndFullResetDropsIt) {
  MenuKeyboardSession session;
  SurfaceSessionTicket ticket;
  ticket.session_id = "s";
  session.armed = ticket;
  session.pending_input_target = PendingInputTarget{};
  reset_menu_keyboard_session(session);
  EXPECT_TRUE(session.armed);
  EXPECT_FALSE(session.pending_input_target);
  clear_menu_keyboard_session(session);
  EXPECT_FALSE(session.armed);
  EXPECT_EQ(session.generation, 2u);
}

TEST(MenuKeyboardSession, AnyForegroundChangeExpiresTheBinding) {
  MenuKeyboardSession session;
  session.bound = SurfaceSessionTicket{};
  session.bound_foreground_window = 7;
  session.bound_epoch = 3;
  expire_stale_menu_binding(session, 7, 3);
  EXPECT_TRUE(session.bound);
  // Back to the same window, but the system reported a change.
  expire_stale_menu_binding(session, 7, 4);
  EXPECT_FALSE(session.bound);
  EXPECT_EQ(session.generation, 1u);
  // Unbound: nothing to expire.
  expire_stale_menu_binding(session, 9, 9);
  EXPECT_EQ(session.generation, 1u);
}

}  // namespace
}  // namespace vantrell
