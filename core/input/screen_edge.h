#pragma once

#include <optional>
#include <vector>

#include "platform/desktop.h"
#include "platform/desktop_types.h"

// Questions about the screens: every monitor with its work area, the monitor
// under a point with its scale, and whether a full-screen program is in front.
namespace vantrell {

// In physical pixels.
struct MonitorArea {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double work_x = 0;
  double work_y = 0;
  double work_width = 0;
  double work_height = 0;
  friend bool operator==(const MonitorArea&, const MonitorArea&) = default;
};

struct MonitorAtPoint {
  MonitorArea area;
  double scale = 1.0;  // effective DPI / 96
};

// Every monitor whose information can be read, in the system's order.
std::vector<MonitorArea> collect_monitors(platform::Monitors& monitors);
// The monitor nearest to the point; none when its information cannot be read.
std::optional<MonitorAtPoint> monitor_at_point(platform::Monitors& monitors, platform::Point point);
// A full-screen activity, or a foreground window that covers its whole
// monitor without being maximised (the desktop and the task bar never count).
bool foreground_is_full_screen(platform::WindowSystem& windows, platform::Monitors& monitors);

}  // namespace vantrell
