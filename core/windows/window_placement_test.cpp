#include "core/windows/window_placement.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_session.h"

namespace vantrell {
namespace {

using L = ShowWindowLocation;

const MonitorWorkArea kWork{0, 0, 1920, 1040, 1.0, 1.0};

TEST(WindowPlacement, LocationTable) {
  struct Case {
    L location;
    platform::Point pointer;
    std::int32_t width;
    std::int32_t height;
    std::optional<platform::Point> corner;
  };
  const Case cases[] = {
      {L::CenterScreen, {0, 0}, 401, 300, platform::Point{760, 370}},
      {L::TopLeft, {0, 0}, 400, 300, platform::Point{0, 0}},
      {L::TopCenter, {0, 0}, 400, 300, platform::Point{760, 0}},
      {L::TopRight, {0, 0}, 400, 300, platform::Point{1520, 0}},
      {L::LeftCenter, {0, 0}, 400, 300, platform::Point{0, 370}},
      {L::RightCenter, {0, 0}, 400, 300, platform::Point{1520, 370}},
      {L::BottomLeft, {0, 0}, 400, 300, platform::Point{0, 740}},
      {L::BottomCenter, {0, 0}, 400, 300, platform::Point{760, 740}},
      {L::BottomRight, {0, 0}, 400, 300, platform::Point{1520, 740}},
      {L::MouseAround, {10, 10}, 400, 300, platform::Point{0, 0}},
      {L::MouseAround, {1000, 500}, 401, 301, platform::Point{800, 350}},
      {L::MouseRightBottom, {1800, 1000}, 400, 300, platform::Point{1520, 740}},
      {L::NA, {0, 0}, 400, 300, std::nullopt},
      {L::InScreen, {0, 0}, 400, 300, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_window_rect(c.location, c.pointer.x, c.pointer.y, kWork, c.width, c.height), c.corner)
        << show_window_location_name(c.location);
  }
}

TEST(WindowPlacement, AWindowLargerThanTheWorkAreaLandsAtItsTopLeft) {
  const MonitorWorkArea work{100, 50, 800, 600, 1.0, 1.0};
  for (int value = 1; value <= 11; ++value) {
    EXPECT_EQ(place_window_rect(static_cast<L>(value), 500, 400, work, 1000, 700), (platform::Point{100, 50}))
        << value;
  }
}

TEST(WindowPlacement, AtTheCursorUsesTheMonitorScale) {
  auto session = platform::sim::SimSession::create();
  platform::sim::MonitorState monitor;
  monitor.monitor = {0, 0, 2000, 1200};
  monitor.work = {0, 0, 2000, 1160};
  monitor.dpi = 144;
  session->set_monitors({monitor});
  session->set_cursor({1900, 1100});
  // 400 x 300 logical is 600 x 450 physical, clamped into the work area.
  EXPECT_EQ(place_window_at_cursor(*session, *session, L::MouseRightBottom, 400, 300), (platform::Point{1400, 710}));
  EXPECT_FALSE(place_window_at_cursor(*session, *session, L::MouseRightBottom, 0, 300));
  monitor.dpi = 0;
  session->set_monitors({monitor});
  EXPECT_EQ(monitor_info_at_point(*session, 10, 10)->scale_x, 1.0);
  session->fail_cursor(true);
  EXPECT_FALSE(place_window_at_cursor(*session, *session, L::CenterScreen, 400, 300));
}

}  // namespace
}  // namespace vantrell
