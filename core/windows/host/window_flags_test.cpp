#include "core/windows/host/window_flags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/windows/host/clipboard_window_show.h"
#include "core/windows/host/windows_host_fixture.h"

namespace vantrell {
namespace {

using testing::WindowsHost;

TEST(WindowFlags, QueryTable) {
  struct Case {
    const char* name;
    std::function<void(WindowRegistry&)> setup;
    std::vector<std::uint8_t> holding;
    std::vector<std::uint8_t> not_holding;
  };
  const std::vector<Case> cases = {
      {"hidden", [](WindowRegistry&) {}, {0, 9, 11, 14, 17, 19, 21, 23, 25, 7, 26, 40, 255}, {1, 2, 3, 4, 5, 8}},
      {"shown", [](WindowRegistry& r) { r.surfaces.flags.clipboard_shown = true; }, {1, 3, 5}, {0, 2, 4}},
      {"folded",
       [](WindowRegistry& r) {
         r.surfaces.flags.clipboard_shown = true;
         r.surfaces.flags.clipboard_folded = true;
       },
       {1, 2},
       {3, 4, 5}},
      {"tucked",
       [](WindowRegistry& r) {
         r.surfaces.flags.clipboard_shown = true;
         r.surfaces.flags.clipboard_edge_hidden = true;
       },
       {1, 4},
       {2, 3, 5}},
      {"others shown",
       [](WindowRegistry& r) {
         SurfaceFlags& f = r.surfaces.flags;
         f.quick_paste_shown = f.copy_toast_shown = f.super_menu_shown = f.main_shown = f.panel_shown = true;
         f.launcher_box_open = f.reopen_shown = f.file_browser_shown = true;
       },
       {8, 10, 13, 16, 18, 20, 22, 24},
       {9, 11, 14, 17, 19, 21, 23, 25}},
  };
  for (const Case& c : cases) {
    WindowsHost fixture;
    fixture.with(c.setup);
    for (std::uint8_t code : c.holding) EXPECT_TRUE(query_window_flag(fixture.host(), code)) << c.name << " " << +code;
    for (std::uint8_t code : c.not_holding) {
      EXPECT_FALSE(query_window_flag(fixture.host(), code)) << c.name << " " << +code;
    }
  }
}

TEST(WindowFlags, NoFocusChangesAreTakenOnce) {
  WindowsHost fixture;
  fixture.with([](WindowRegistry& r) { r.state.config.clip.enable_no_focus_mode = true; });
  EXPECT_FALSE(take_no_focus_change(fixture.host()));
  show_clipboard_window(fixture.host(), false, false, 0);
  EXPECT_EQ(take_no_focus_change(fixture.host()), true);
  EXPECT_FALSE(take_no_focus_change(fixture.host()));
  EXPECT_TRUE(is_no_focus_shown(fixture.host()));
  EXPECT_FALSE(window_takes_focus(fixture.host()));
  EXPECT_FALSE(clipboard_window_is_front(fixture.host()));
}

TEST(WindowFlags, ANewSuperMenuWindowEndsItsKeyboardSession) {
  WindowsHost fixture;
  fixture.with([](WindowRegistry& r) {
    r.surfaces.windows.super_menu = 5;
    r.windows.menu_keyboard.armed = SurfaceSessionTicket{};
  });
  set_super_menu_window(fixture.host(), 5);
  fixture.with([](WindowRegistry& r) {
    EXPECT_TRUE(r.windows.menu_keyboard.armed);
    EXPECT_EQ(r.windows.menu_keyboard.generation, 0u);
  });
  set_super_menu_window(fixture.host(), 6);
  fixture.with([](WindowRegistry& r) {
    EXPECT_FALSE(r.windows.menu_keyboard.armed);
    EXPECT_EQ(r.windows.menu_keyboard.generation, 1u);
    EXPECT_EQ(r.surfaces.windows.super_menu, 6u);
  });
}

TEST(WindowFlags, Rectangles) {
  WindowsHost fixture;
  const Host& host = fixture.host();
  EXPECT_FALSE(quick_paste_overlay_bounds(host));
  fixture.with([](WindowRegistry& r) {
    r.windows.overlay_rect = WindowBox{1, 2, 0, -3};
    r.windows.super_menu_rect = WindowBoxF{std::nan(""), 1e12, 0.5, 20.7};
    r.surfaces.flags.super_menu_shown = true;
  });
  EXPECT_FALSE(quick_paste_overlay_rect(host));  // not shown
  EXPECT_EQ(quick_paste_overlay_bounds(host), (WindowBox{1, 2, 0, -3}));
  fixture.with([](WindowRegistry& r) { r.surfaces.flags.quick_paste_shown = true; });
  EXPECT_EQ(quick_paste_overlay_rect(host), (WindowBox{1, 2, 1, 1}));
  EXPECT_EQ(super_menu_rect(host), (WindowBox{0, std::numeric_limits<std::int32_t>::max(), 1, 20}));
  const platform::Hwnd own = fixture.desktop().open_own_window();
  fixture.with([&](WindowRegistry& r) {
    r.windows.overlay_rect.reset();
    r.surfaces.windows.quick_paste = own;
  });
  const auto bounds = quick_paste_overlay_bounds(host);
  ASSERT_TRUE(bounds);
  EXPECT_EQ(bounds->width, 200);
}

TEST(WindowFlags, ViewReportsDropKeysAndRenewTheSession) {
  WindowsHost fixture;
  fixture.with([](WindowRegistry& r) { r.surfaces.command_instance_id = "a"; });
  report_view_layers(fixture.host(), false, true);
  const std::string first = fixture.with([](WindowRegistry& r) { return r.surfaces.command_instance_id; });
  EXPECT_NE(first, "a");
  report_view_layers(fixture.host(), false, true);
  EXPECT_EQ(fixture.with([](WindowRegistry& r) { return r.surfaces.command_instance_id; }), first);
  report_view_layers(fixture.host(), true, false);
  fixture.with([&](WindowRegistry& r) {
    EXPECT_NE(r.surfaces.command_instance_id, first);
    EXPECT_TRUE(r.surfaces.view_dialog_open);
    EXPECT_TRUE(r.windows.modal_seen);
    EXPECT_FALSE(r.surfaces.view_overlay_open);
  });
}

}  // namespace
}  // namespace vantrell
