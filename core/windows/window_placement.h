#pragma once

#include <cstdint>
#include <optional>

#include "core/windows/window_position.h"
#include "platform/desktop.h"
#include "platform/desktop_types.h"

// Where a window opens: the monitor under a point with its work area and
// scale, and a position setting turned into the window's top-left corner
// inside a work area.
namespace vantrell {

// A monitor's work area in physical pixels and its scale (1.0 is 96 DPI).
struct MonitorWorkArea {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double scale_x = 1.0;
  double scale_y = 1.0;
  friend bool operator==(const MonitorWorkArea&, const MonitorWorkArea&) = default;
};

// The monitor nearest to the point; none when its information cannot be
// read. A failed or zero DPI gives the scale 1.0.
std::optional<MonitorWorkArea> monitor_info_at_point(platform::Monitors& monitors, std::int32_t x, std::int32_t y);

// The top-left corner of a window of `width` by `height` physical pixels at
// the location, clamped into the work area; none for NA and InScreen.
std::optional<platform::Point> place_window_rect(ShowWindowLocation location, std::int32_t pointer_x,
                                                 std::int32_t pointer_y, const MonitorWorkArea& area,
                                                 std::int32_t width, std::int32_t height);

// The same at the pointer, on the monitor under it, for a size in logical
// pixels; none when the pointer or monitor cannot be read or the size is
// not a positive finite number.
std::optional<platform::Point> place_window_at_cursor(platform::Input& input, platform::Monitors& monitors,
                                                      ShowWindowLocation location, double width, double height);

// Half away from zero, clamped into 32 bits, NaN as 0.
std::int32_t round_saturated(double value);
// Truncated toward zero, clamped into 32 bits, NaN as 0.
std::int32_t saturate_i32(double value);

}  // namespace vantrell
