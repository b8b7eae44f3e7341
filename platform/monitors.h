#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/desktop_types.h"

// Screens, their work areas and scale, and what the desktop says about the
// user's current activity.
namespace vantrell::platform {

using MonitorHandle = std::uint64_t;

// `monitor_from_*` fallbacks.
inline constexpr std::uint32_t kMonitorDefaultToNull = 0;
inline constexpr std::uint32_t kMonitorDefaultToPrimary = 1;
inline constexpr std::uint32_t kMonitorDefaultToNearest = 2;

// User notification states that mean a full-screen activity: busy (2), a
// full-screen Direct3D program (3), presentation mode (4).
inline constexpr std::uint32_t kQunsBusy = 2;
inline constexpr std::uint32_t kQunsRunningD3dFullScreen = 3;
inline constexpr std::uint32_t kQunsPresentationMode = 4;
inline constexpr std::uint32_t kQunsAcceptsNotifications = 5;

struct MonitorInfo {
  Rect monitor;
  Rect work;  // without task bars
  bool primary = false;
};

// DPI awareness contexts: unaware (-1), per-monitor version 2 (-4).
inline constexpr std::int64_t kDpiAwarenessUnaware = -1;
inline constexpr std::int64_t kDpiAwarenessPerMonitorV2 = -4;

class Monitors {
 public:
  virtual ~Monitors() = default;

  virtual std::vector<MonitorHandle> enum_display_monitors() = 0;
  virtual std::optional<MonitorInfo> monitor_info(MonitorHandle monitor) = 0;
  virtual MonitorHandle monitor_from_point(Point point, std::uint32_t fallback) = 0;
  virtual MonitorHandle monitor_from_rect(Rect rect, std::uint32_t fallback) = 0;
  virtual MonitorHandle monitor_from_window(Hwnd window, std::uint32_t fallback) = 0;
  // Effective DPI (96 = scale 1.0); none when the query fails.
  virtual std::optional<std::uint32_t> dpi_for_monitor(MonitorHandle monitor) = 0;
  // The DPI of the window's monitor; 0 for an invalid window.
  virtual std::uint32_t dpi_for_window(Hwnd window) = 0;
  // The rectangle that holds every monitor.
  virtual Rect virtual_screen() = 0;
  // None when the query fails.
  virtual std::optional<std::uint32_t> user_notification_state() = 0;
  // Whether the user wants animations of client areas.
  virtual bool client_area_animation() = 0;
  // SetThreadDpiAwarenessContext: the calling thread's new awareness; the
  // previous one, 0 on failure.
  virtual std::int64_t set_thread_dpi_awareness(std::int64_t context) = 0;
};

}  // namespace vantrell::platform
