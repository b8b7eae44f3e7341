#include "app/window_tray_host.h"

#include <gtest/gtest.h>

#include "core/host/host_test_support.h"
#include "core/windows/host/host_window_registry.h"
#include "core/windows/host/host_window_services.h"

namespace vantrell::app {
namespace {

class WindowTrayHostTest : public testing::HostTest {};

TEST_F(WindowTrayHostTest, ALeftClickShowsTheHistoryWindowAndTheHostIsHeldWeakly) {
  HostRegistrations registrations;
  register_host_windows(registrations);
  Host host = open(std::move(registrations));
  ASSERT_TRUE(host.shared);
  auto tray = window_tray_host(host);
  EXPECT_TRUE(tray->tray_icon_preference());
  tray->show_clipboard_window();
  {
    auto state = lock_host_state(*host.shared);
    auto r = window_registry(*state);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->surfaces.flags.clipboard_shown);
    state->config.ui_preferences.show_tray_icon = false;
  }
  EXPECT_FALSE(tray->tray_icon_preference());
  std::weak_ptr<HostShared> weak = host.shared;
  host = Host{};
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(tray->tray_icon_preference());
  tray->show_clipboard_window();  // nothing left to show
}

}  // namespace
}  // namespace vantrell::app
