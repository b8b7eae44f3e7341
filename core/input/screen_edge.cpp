#include "core/input/screen_edge.h"

#include "platform/monitors.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

MonitorArea area_of(const platform::MonitorInfo& info) {
  const auto d = [](std::int32_t v) { return static_cast<double>(v); };
  return {d(info.monitor.left), d(info.monitor.top),   d(info.monitor.width()), d(info.monitor.height()),
          d(info.work.left),    d(info.work.top),      d(info.work.width()),    d(info.work.height())};
}

}  // namespace

std::vector<MonitorArea> collect_monitors(platform::Monitors& monitors) {
  std::vector<MonitorArea> areas;
  for (platform::MonitorHandle handle : monitors.enum_display_monitors()) {
    if (auto info = monitors.monitor_info(handle)) areas.push_back(area_of(*info));
  }
  return areas;
}

std::optional<MonitorAtPoint> monitor_at_point(platform::Monitors& monitors, platform::Point point) {
  const platform::MonitorHandle handle = monitors.monitor_from_point(point, platform::kMonitorDefaultToNearest);
  const auto info = monitors.monitor_info(handle);
  if (!info) return std::nullopt;
  const auto dpi = monitors.dpi_for_monitor(handle);
  return MonitorAtPoint{area_of(*info), dpi && *dpi != 0 ? static_cast<double>(*dpi) / 96.0 : 1.0};
}

bool foreground_is_full_screen(platform::WindowSystem& windows, platform::Monitors& monitors) {
  if (const auto state = monitors.user_notification_state()) {
    if (*state == platform::kQunsBusy || *state == platform::kQunsRunningD3dFullScreen ||
        *state == platform::kQunsPresentationMode) {
      return true;
    }
  }
  const platform::Hwnd window = windows.foreground_window();
  if (window == 0 || windows.is_zoomed(window)) return false;
  const std::string name = windows.class_name(window).value_or(std::string()).substr(0, 32);
  if (name == "Shell_TrayWnd" || name == "Progman" || name == "WorkerW") return false;
  const auto rect = windows.window_rect(window);
  if (!rect) return false;
  const auto info = monitors.monitor_info(monitors.monitor_from_window(window, platform::kMonitorDefaultToNearest));
  if (!info) return false;
  return rect->left <= info->monitor.left && rect->top <= info->monitor.top && rect->right >= info->monitor.right &&
         rect->bottom >= info->monitor.bottom;
}

}  // namespace vantrell
