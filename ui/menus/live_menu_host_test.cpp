#include "ui/menus/live_menu_host.h"

#include <gtest/gtest.h>

#include "core/windows/host/popup_sessions.h"
#include "core/windows/host/windows_host_fixture.h"
#include "platform/window_system.h"

namespace vantrell::ui {
namespace {

TEST(LiveMenuHost, AnswersFromThePopupSessionAndPassesKeyboardCallsOn) {
  vantrell::testing::WindowsHost fixture;
  fixture.show_clipboard_flags(11);
  const Host& host = fixture.host();
  std::vector<std::uint64_t> calls;
  MenuKeyboardCalls keyboard{[&](const Host&, std::uint64_t s, platform::Hwnd, std::uint64_t g) {
                               calls.push_back(s * 10 + g);
                               return true;
                             },
                             [&](const Host&, std::uint64_t s) { calls.push_back(s * 100); }};
  MenuHostRef menu = live_menu_host(host, keyboard);
  ASSERT_TRUE(begin_popup_session(host, 4, "clipboard"));
  EXPECT_TRUE(menu->is_popup_session_current(4));
  EXPECT_FALSE(menu->is_popup_session_current(3));

  const platform::Hwnd popup = fixture.desktop().open_own_window();
  const platform::Rect r = *fixture.desktop().session().window_rect(popup);
  EXPECT_FALSE(menu->host_window_at_point(4, r.left + 5, r.top + 5));  // not recorded yet
  EXPECT_FALSE(menu->set_popup_session_window(3, popup));
  ASSERT_TRUE(menu->set_popup_session_window(4, popup));
  EXPECT_TRUE(menu->host_window_at_point(4, r.left + 5, r.top + 5));
  EXPECT_FALSE(menu->host_window_at_point(4, r.right + 5, r.top + 5));

  EXPECT_TRUE(menu->begin_context_menu_keyboard_session(4, popup, 2));
  menu->reset_menu_keyboard_for_session(4);
  EXPECT_EQ(calls, (std::vector<std::uint64_t>{42, 400}));

  fixture.show_clipboard_flags(77);
  EXPECT_EQ(menu->clipboard_window_handle(), 77u);
  ASSERT_TRUE(end_popup_session(host, 4));
  EXPECT_FALSE(menu->host_window_at_point(4, r.left + 5, r.top + 5));
  // Without the keyboard service the binding is refused.
  EXPECT_FALSE(live_menu_host(host, {})->begin_context_menu_keyboard_session(4, popup, 0));
}

}  // namespace
}  // namespace vantrell::ui
