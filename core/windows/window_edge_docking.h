#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/desktop_types.h"

namespace vantrell::platform {
class Monitors;
class WindowSystem;
}  // namespace vantrell::platform

// The geometry of docking a window at a screen edge: whether it is docked,
// at which edge of its monitor's work area, where it must go to lie flush
// inside again, and the path of the slide. Rectangles are in physical screen
// pixels. Only read_window_facts asks the system; the rest is pure.
namespace vantrell {

struct DockRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double right() const { return x + width; }
  double bottom() const { return y + height; }
  friend bool operator==(const DockRect&, const DockRect&) = default;
};

struct DockPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const DockPoint&, const DockPoint&) = default;
};

DockRect dock_rect(const platform::Rect& rect);

enum class DockEdge : std::uint8_t {
  None = 0,
  Left = 1,
  Top = 2,
  Right = 3,
  Bottom = 4,
  Taskbar = 5,  // the edge where the taskbar stands: no docking there
};

struct WindowFacts {
  std::vector<DockRect> work_areas;  // of every readable monitor, in enumeration order
  DockRect frame;                    // the visible frame (compositor bounds, else the window rectangle)
  DockRect window;                   // the window rectangle
  DockRect monitor;                  // the chosen monitor
  DockRect work;                     // its work area
  double snap_distance = 20;         // 20 pixels at 96 DPI
};

// The facts of one window: none for no window, an unreadable or empty window
// rectangle, or no readable monitor. The window's monitor is the one that
// overlaps its frame most; on equal overlap the nearer one; then the one
// enumerated later.
std::optional<WindowFacts> read_window_facts(platform::WindowSystem& windows, platform::Monitors& monitors,
                                             platform::Hwnd window);

// The frame grown by 3 pixels on every side.
DockRect inflate_frame(const DockRect& frame);

// Whether `edge` of `area` borders no other work area of the list (areas
// within a pixel of `area` itself count as the same one).
bool is_open_edge(const DockRect& area, DockEdge edge, std::span<const DockRect> work_areas);

// The edge of the work area `work` at which `rect` is docked: an open edge it
// crosses, else an open edge it lies within `snap_distance` of; Taskbar when
// that edge is `taskbar_edge`; None when there is none.
DockEdge dock_edge(const DockRect& rect, const DockRect& work, DockEdge taskbar_edge,
                   std::span<const DockRect> work_areas, double snap_distance);

// Whether the window with this frame is docked at an edge of its monitor's
// work area (not counting the taskbar's edge).
bool is_window_docked(const DockRect& frame, const DockRect& work, const DockRect& monitor,
                      std::span<const DockRect> work_areas, double snap_distance);

// The edge of its monitor's work area at which the window with this frame
// is docked (its frame grown by 3 pixels); None when it is not, or only at
// the taskbar's edge.
DockEdge window_dock_edge(const DockRect& frame, const DockRect& work, const DockRect& monitor,
                          std::span<const DockRect> work_areas, double snap_distance);

// The frame position that brings a frame standing beyond an open edge flush
// inside the work area; none when it needs no move.
std::optional<DockPoint> bring_back_position(const DockRect& frame, const DockRect& work,
                                             std::span<const DockRect> work_areas);

// 16 points from start to end, eased out (cubic).
std::array<DockPoint, 16> ease_out_path(double start_x, double start_y, double end_x, double end_y);

}  // namespace vantrell
