#include "core/windows/host/edge_geometry.h"

#include <gtest/gtest.h>

#include "core/windows/caption_subclass.h"
#include "core/windows/host/hide_policy_input.h"
#include "core/windows/host/windows_host_fixture.h"
#include "platform/messages.h"
#include "platform/sim/sim_session.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

using testing::WindowsHost;

platform::sim::MonitorState screen(platform::Rect monitor, platform::Rect work) {
  platform::sim::MonitorState m;
  m.monitor = monitor;
  m.work = work;
  return m;
}

class EdgeGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    session().set_monitors({screen({0, 0, 1920, 1080}, {0, 0, 1920, 1040})});
    window_ = fixture_.desktop().open_own_window();
    fixture_.show_clipboard_flags(window_);
  }
  void TearDown() override {
    if (session().is_window(window_)) session().destroy_window(window_);
  }
  platform::sim::SimSession& session() { return fixture_.desktop().session(); }
  void place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    session().set_window_pos(window_, 0, x, y, width, height, platform::kSwpNoZOrder | platform::kSwpNoActivate);
  }
  void set_behavior(const char* text) {
    fixture_.with([&](WindowRegistry& r) { r.state.config.clip.dismiss_behavior = text; });
  }
  WindowsHost fixture_;
  platform::Hwnd window_ = 0;
};

TEST_F(EdgeGeometry, DismissBehaviourInTheInput) {
  for (auto [text, code] : {std::pair{"  EDGEHIDE ", 2}, std::pair{"nonsense", 2}, std::pair{"Fold", 1},
                            std::pair{"hide", 0}}) {
    set_behavior(text);
    EXPECT_EQ(static_cast<int>(hide_policy_input(fixture_.host()).mode), code) << text;
  }
}

TEST_F(EdgeGeometry, MovesMakeTheLayoutBusy) {
  ASSERT_TRUE(install_caption_subclass(caption_desktop(fixture_.desktop().desktop(), false), window_));
  session().send_message(window_, platform::kWmEnterSizeMove, 0, 0);
  EXPECT_TRUE(hide_policy_input(fixture_.host()).layout_busy);
  session().send_message(window_, platform::kWmExitSizeMove, 0, 0);
  EXPECT_FALSE(hide_policy_input(fixture_.host()).layout_busy);
  fixture_.with([](WindowRegistry& r) { r.windows.ole_drag_active = true; });
  EXPECT_TRUE(hide_policy_input(fixture_.host()).layout_busy);
}

TEST_F(EdgeGeometry, PointerJustOutsideTheWindow) {
  place(500, 300, 400, 300);
  set_behavior("hide");
  EXPECT_TRUE(pointer_over_clipboard_window(fixture_.host(), 905, 400));
  EXPECT_FALSE(pointer_over_clipboard_window(fixture_.host(), 910, 400));
  set_behavior("edgehide");
  EXPECT_FALSE(pointer_over_clipboard_window(fixture_.host(), 905, 400));
  EXPECT_TRUE(pointer_over_clipboard_window(fixture_.host(), 700, 400));
  fixture_.with([](WindowRegistry& r) { r.surfaces.flags.clipboard_shown = false; });
  EXPECT_FALSE(pointer_over_clipboard_window(fixture_.host(), 700, 400));
}

TEST_F(EdgeGeometry, ShowLocations) {
  fixture_.with([](WindowRegistry& r) {
    r.facts.position_override = "nowhere";
    r.state.config.clip.show_window_location = "also nowhere";
    r.windows.panel_location_override = "??";
  });
  EXPECT_FALSE(clipboard_show_placement(fixture_.host(), 400, 300));
  // The one-shot location was taken; the configured one does not parse.
  EXPECT_EQ(clipboard_show_location(fixture_.host()), ShowWindowLocation::MouseRightBottom);
  EXPECT_EQ(panel_show_location(fixture_.host()), ShowWindowLocation::MouseRightBottom);
  fixture_.with([](WindowRegistry& r) { r.state.config.global.panel.show_window_location2 = "tl"; });
  set_panel_show_location(fixture_.host(), PanelShowTrigger{false, 2});
  EXPECT_EQ(panel_show_location(fixture_.host()), ShowWindowLocation::TopLeft);
  set_panel_show_location(fixture_.host(), PanelShowTrigger{true, 2});
  EXPECT_EQ(panel_show_location(fixture_.host()), ShowWindowLocation::NA);
}

TEST_F(EdgeGeometry, OneShotLocationForARun) {
  fixture_.with([](WindowRegistry& r) {
    r.state.config.clip.show_window_location = "TopLeft";
    r.state.config.clip.show_window_location2 = "BottomRight";
  });
  RunActionContext keyboard;
  keyboard.trigger_type = RunTriggerType::Keyboard;
  RunActionContext automatic;
  automatic.is_automatic_run = true;
  automatic.trigger_type = RunTriggerType::Keyboard;
  struct Case {
    std::optional<RunActionContext> context;
    std::optional<ShowWindowLocation> location;
  };
  const Case cases[] = {{std::nullopt, ShowWindowLocation::TopLeft},
                        {keyboard, ShowWindowLocation::BottomRight},
                        {automatic, ShowWindowLocation::NA}};
  for (const Case& c : cases) {
    set_position_override_for_context(fixture_.host(), c.context);
    EXPECT_EQ(clipboard_show_location(fixture_.host()), c.location);
  }
}

TEST_F(EdgeGeometry, TuckingAtAFreeEdgeOnly) {
  place(-20, 300, 400, 300);
  EXPECT_TRUE(refresh_edge_facts(fixture_.host()));
  const auto tuck = edge_tuck_position(fixture_.host());
  ASSERT_TRUE(tuck);
  EXPECT_LT(tuck->x, -300);
  EXPECT_EQ(tuck->y, 300);
  const auto untuck = edge_untuck_position(fixture_.host());
  ASSERT_TRUE(untuck);
  EXPECT_GE(untuck->x, 0);
  // A second monitor to the left: the edge is not free.
  session().set_monitors({screen({0, 0, 1920, 1080}, {0, 0, 1920, 1040}),
                          screen({-1920, 0, 0, 1080}, {-1920, 0, 0, 1040})});
  EXPECT_FALSE(edge_tuck_position(fixture_.host()));
  EXPECT_FALSE(refresh_edge_facts(fixture_.host()));
  // No window: the setting decides.
  fixture_.with([](WindowRegistry& r) {
    r.surfaces.windows.clipboard = 0;
    r.state.config.clip.enable_edge_hide = true;
  });
  EXPECT_TRUE(refresh_edge_facts(fixture_.host()));
}

}  // namespace
}  // namespace vantrell
