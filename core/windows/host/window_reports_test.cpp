#include "core/windows/host/window_reports.h"

#include <gtest/gtest.h>

#include "core/windows/host/host_window_services.h"
#include "core/windows/host/windows_host_fixture.h"

namespace vantrell {
namespace {

using testing::WindowsHost;

TEST(WindowReports, EnteringATuckedWindowBringsItBackOnce) {
  WindowsHost fixture;
  fixture.with([](WindowRegistry& r) {
    r.surfaces.flags.clipboard_shown = true;
    r.surfaces.flags.clipboard_edge_hidden = true;
  });
  report_pointer_over(fixture.host(), true);
  report_pointer_over(fixture.host(), true);
  EXPECT_EQ(fixture.queued(), std::vector<int>{5});
  fixture.with([](WindowRegistry& r) {
    EXPECT_TRUE(r.windows.pointer_over);
    EXPECT_FALSE(r.surfaces.flags.clipboard_edge_hidden);
  });
  // A moving window stays tucked.
  fixture.with([](WindowRegistry& r) {
    r.surfaces.flags.clipboard_edge_hidden = true;
    r.windows.window_moving = true;
    r.windows.pointer_over = false;
  });
  fixture.clear_queue();
  report_pointer_over(fixture.host(), true);
  EXPECT_TRUE(fixture.queued().empty());
}

TEST(WindowReports, LeavingAWindowShownWithoutFocusDropsItsKeys) {
  WindowsHost fixture;
  fixture.with([](WindowRegistry& r) {
    r.windows.pointer_over = true;
    r.windows.no_focus_shown = true;
    post_surface_command(r.surfaces, SurfaceCommand::digit(1, 0), false, {});
  });
  report_pointer_over(fixture.host(), false);
  EXPECT_TRUE(fixture.queued().empty());
  EXPECT_FALSE(fixture.with([](WindowRegistry& r) { return r.windows.pointer_over; }));
}

TEST(WindowReports, ActivationReportsOfAnOlderShowingAreIgnored) {
  WindowsHost fixture;
  int asked = 0;
  fixture.with([&](WindowRegistry& r) {
    r.surfaces.flags.clipboard_shown = true;
    r.surfaces.windows.clipboard = 44;
    r.windows.clipboard_show_generation = 3;
    r.windows.assumed_active = true;
    r.windows.hide_policy = [&](const HidePolicyInput&, std::uint8_t trigger, std::int64_t) {
      ++asked;
      EXPECT_EQ(trigger, kTriggerDeactivated);
      return window_verdict(1, 0, false);
    };
  });
  report_window_activation(fixture.host(), 44, 2, false);
  report_window_activation(fixture.host(), 45, 3, false);
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(fixture.with([](WindowRegistry& r) { return r.windows.assumed_active; }));
  report_window_activation(fixture.host(), 44, 3, false);
  EXPECT_EQ(asked, 1);
  fixture.with([](WindowRegistry& r) {
    EXPECT_FALSE(r.windows.assumed_active);
    EXPECT_FALSE(r.surfaces.flags.clipboard_shown);
  });
}

TEST(WindowReports, GoingInactiveRenewsTheInputSession) {
  WindowsHost fixture;
  fixture.with([](WindowRegistry& r) { r.surfaces.command_instance_id = "old"; });
  ui_window_activation_changed(fixture.host(), true);
  EXPECT_EQ(fixture.with([](WindowRegistry& r) { return r.surfaces.command_instance_id; }), "old");
  ui_window_activation_changed(fixture.host(), false);
  fixture.with([](WindowRegistry& r) {
    EXPECT_NE(r.surfaces.command_instance_id, "old");
    EXPECT_FALSE(r.state.clipboard_window_active);
    EXPECT_EQ(r.surfaces.clipboard_epoch.show_count, 1u);
  });
}

TEST(WindowReports, ANewHistoryWindowHandleEndsTheBoundKeyboardSessions) {
  WindowsHost fixture;
  fixture.with([](WindowRegistry& r) { r.windows.context_menu_keyboard.active = true; });
  set_clipboard_window_handle(fixture.host(), 8);
  EXPECT_FALSE(fixture.with([](WindowRegistry& r) { return r.windows.context_menu_keyboard.active; }));
  EXPECT_EQ(fixture.fifo_resets(), 1);
  set_clipboard_window_handle(fixture.host(), 8);
  EXPECT_EQ(fixture.fifo_resets(), 1);
  EXPECT_FALSE(surface_visible_for_window(fixture.host(), "clipboard", 8));
  fixture.show_clipboard_flags(8);
  EXPECT_TRUE(surface_visible_for_window(fixture.host(), "clipboard", 8));
  EXPECT_FALSE(surface_visible_for_window(fixture.host(), "clipboard", 9));
}

TEST(WindowReports, RememberedSizeFromTheSavedState) {
  ManualClock clock;
  SavedWindowState saved;
  saved.width = 500;
  saved.height = 700;
  EXPECT_EQ(remembered_clipboard_size(saved), (std::pair{500.0, 700.0}));
  saved.normal_size = std::pair{600.0, 800.0};
  EXPECT_EQ(remembered_clipboard_size(saved), (std::pair{600.0, 800.0}));
  saved.normal_size = std::pair{100.0, 800.0};
  EXPECT_EQ(remembered_clipboard_size(saved), (std::pair{500.0, 700.0}));
  saved.width = 50;
  EXPECT_EQ(remembered_clipboard_size(saved), (std::pair{420.0, 760.0}));
  EXPECT_EQ(remembered_clipboard_size(std::nullopt), (std::pair{420.0, 760.0}));
}

}  // namespace
}  // namespace vantrell
