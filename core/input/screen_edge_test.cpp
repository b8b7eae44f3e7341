#include "core/input/screen_edge.h"

#include <gtest/gtest.h>

#include "platform/monitors.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_session.h"
#include "platform/sim/temp_folder.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

using platform::Rect;

class ScreenEdgeTest : public ::testing::Test {
 protected:
  ScreenEdgeTest() {
    session().set_monitors({{Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1040}, 96, true},
                            {Rect{1920, 0, 3840, 1080}, Rect{1920, 0, 3840, 1040}, 144, true},
                            {Rect{-1280, 0, 0, 1024}, Rect{-1280, 0, 0, 1024}, 96, false}});
  }
  platform::sim::SimSession& session() { return *sim_.session; }
  platform::Hwnd window(Rect rect, std::string class_name = "SimWindow", bool maximized = false) {
    platform::sim::ProgramWindowSpec spec;
    spec.pid = session().create_program("C:\\Games\\game.exe");
    spec.rect = rect;
    spec.class_name = std::move(class_name);
    spec.maximized = maximized;
    const platform::Hwnd w = session().create_program_window(spec);
    session().user_activate(w);
    return w;
  }
  bool full_screen() { return foreground_is_full_screen(*sim_.desktop.windows, *sim_.desktop.monitors); }

  platform::sim::TempFolder temp_;
  platform::sim::SimDesktop sim_ = platform::sim::make_test_desktop(temp_.path());
};

TEST_F(ScreenEdgeTest, MonitorsAndScale) {
  const auto areas = collect_monitors(*sim_.desktop.monitors);
  ASSERT_EQ(areas.size(), 2u);  // the unreadable one is left out
  EXPECT_EQ(areas[1], (MonitorArea{1920, 0, 1920, 1080, 1920, 0, 1920, 1040}));
  const auto at = monitor_at_point(*sim_.desktop.monitors, {2000, 50});
  ASSERT_TRUE(at);
  EXPECT_DOUBLE_EQ(at->scale, 1.5);
  EXPECT_DOUBLE_EQ(at->area.x, 1920);
  EXPECT_FALSE(monitor_at_point(*sim_.desktop.monitors, {-100, 50}));
}

TEST_F(ScreenEdgeTest, FullScreenForeground) {
  window(Rect{1920, 0, 3840, 1080});
  EXPECT_TRUE(full_screen());
  window(Rect{0, 0, 1920, 1080}, "SimWindow", true);
  EXPECT_FALSE(full_screen());
  window(Rect{0, 0, 1920, 1080}, "WorkerW");
  EXPECT_FALSE(full_screen());
  window(Rect{100, 100, 800, 600});
  EXPECT_FALSE(full_screen());
  session().set_notification_state(platform::kQunsPresentationMode);
  EXPECT_TRUE(full_screen());
}

}  // namespace
}  // namespace vantrell
