#include "core/windows/window_placement.h"

#include <cmath>
#include <limits>

#include "platform/input.h"
#include "platform/monitors.h"

namespace vantrell {

namespace {

constexpr std::uint32_t kMonitorDefaultToNearest = 2;

std::int32_t clamp_axis(std::int32_t value, double origin, double extent, std::int32_t size) {
  const std::int32_t low = saturate_i32(origin);
  const std::int32_t high = saturate_i32(std::floor(origin + extent - size));
  if (value < low) return low;
  return std::min(value, std::max(low, high));
}

}  // namespace

std::int32_t saturate_i32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int32_t round_saturated(double value) { return saturate_i32(std::round(value)); }

std::optional<MonitorWorkArea> monitor_info_at_point(platform::Monitors& monitors, std::int32_t x, std::int32_t y) {
  const platform::MonitorHandle handle = monitors.monitor_from_point({x, y}, kMonitorDefaultToNearest);
  const auto info = monitors.monitor_info(handle);
  if (!info) return std::nullopt;
  MonitorWorkArea area;
  area.x = info->work.left;
  area.y = info->work.top;
  area.width = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(info->work.right) -
                                                             static_cast<std::uint32_t>(info->work.left)));
  area.height = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(info->work.bottom) -
                                                              static_cast<std::uint32_t>(info->work.top)));
  const auto dpi = monitors.dpi_for_monitor(handle);
  if (dpi && *dpi != 0) {
    area.scale_x = static_cast<double>(*dpi) / 96.0;
    area.scale_y = area.scale_x;
  }
  return area;
}

std::optional<platform::Point> place_window_rect(ShowWindowLocation location, std::int32_t pointer_x,
                                                 std::int32_t pointer_y, const MonitorWorkArea& a, std::int32_t width,
                                                 std::int32_t height) {
  using L = ShowWindowLocation;
  const auto value = static_cast<int>(location);
  if (value < 1 || value > 11) return std::nullopt;
  const std::int32_t left = saturate_i32(a.x);
  const std::int32_t top = saturate_i32(a.y);
  const std::int32_t center_x = round_saturated((a.width - width) * 0.5 + a.x);
  const std::int32_t center_y = round_saturated((a.height - height) * 0.5 + a.y);
  const std::int32_t right = round_saturated(a.x + a.width - width);
  const std::int32_t bottom = round_saturated(a.y + a.height - height);
  std::int32_t x = 0;
  std::int32_t y = 0;
  switch (location) {
    case L::TopLeft: x = left, y = top; break;
    case L::TopCenter: x = center_x, y = top; break;
    case L::TopRight: x = right, y = top; break;
    case L::LeftCenter: x = left, y = center_y; break;
    case L::CenterScreen: x = center_x, y = center_y; break;
    case L::RightCenter: x = right, y = center_y; break;
    case L::BottomLeft: x = left, y = bottom; break;
    case L::BottomCenter: x = center_x, y = bottom; break;
    case L::BottomRight: x = right, y = bottom; break;
    case L::MouseAround:
      x = static_cast<std::int32_t>(static_cast<std::uint32_t>(pointer_x) - static_cast<std::uint32_t>(width / 2));
      y = static_cast<std::int32_t>(static_cast<std::uint32_t>(pointer_y) - static_cast<std::uint32_t>(height / 2));
      break;
    case L::MouseRightBottom: x = pointer_x, y = pointer_y; break;
    default: return std::nullopt;
  }
  return platform::Point{clamp_axis(x, a.x, a.width, width), clamp_axis(y, a.y, a.height, height)};
}

std::optional<platform::Point> place_window_at_cursor(platform::Input& input, platform::Monitors& monitors,
                                                      ShowWindowLocation location, double width, double height) {
  const auto pointer = input.cursor_pos();
  if (!pointer) return std::nullopt;
  const auto area = monitor_info_at_point(monitors, pointer->x, pointer->y);
  if (!area) return std::nullopt;
  const double physical_width = width * area->scale_x;
  const double physical_height = height * area->scale_y;
  if (!std::isfinite(physical_width) || physical_width <= 0 || !std::isfinite(physical_height) ||
      physical_height <= 0) {
    return std::nullopt;
  }
  return place_window_rect(location, pointer->x, pointer->y, *area, round_saturated(physical_width),
                           round_saturated(physical_height));
}

}  // namespace vantrell
