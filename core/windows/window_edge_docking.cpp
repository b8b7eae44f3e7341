#include "core/windows/window_edge_docking.h"

#include <algorithm>
#include <cmath>

#include "platform/monitors.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

constexpr double kFrameMargin = 3;
constexpr double kBaseSnapDistance = 20;

bool same_area(const DockRect& a, const DockRect& b) {
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.width - b.width) <= 1 &&
         std::abs(a.height - b.height) <= 1;
}

bool spans_overlap(double a_start, double a_end, double b_start, double b_end) {
  return std::max(a_start, b_start) < std::min(a_end, b_end) + 1;
}

bool intersects(const DockRect& a, const DockRect& b) {
  return b.x < a.right() && b.y < a.bottom() && a.x < b.right() && a.y < b.bottom();
}

double overlap_area(const DockRect& a, const DockRect& b) {
  const double w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
  const double h = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

double span_gap(double a_start, double a_end, double b_start, double b_end) {
  if (a_end < b_start) return b_start - a_end;
  if (b_end < a_start) return a_start - b_end;
  return 0;
}

double squared_distance(const DockRect& a, const DockRect& b) {
  const double gx = span_gap(a.x, a.right(), b.x, b.right());
  const double gy = span_gap(a.y, a.bottom(), b.y, b.bottom());
  return gx * gx + gy * gy;
}

bool wider_than_high(const DockRect& r) { return r.height < r.width; }

// One edge out of the flags set: bottom before top, top before left (left
// wins over top for a window at least as high as wide), right only for a
// window higher than wide or when nothing else was set.
DockEdge choose_edge(bool left, bool top, bool right, bool bottom, const DockRect& rect) {
  DockEdge chosen = DockEdge::None;
  if (bottom) {
    chosen = top && wider_than_high(rect) ? DockEdge::Top : DockEdge::Bottom;
  } else if (top) {
    chosen = left && !wider_than_high(rect) ? DockEdge::Left : DockEdge::Top;
  } else if (left) {
    chosen = DockEdge::Left;
  }
  if (right && (chosen == DockEdge::None || rect.width < rect.height)) chosen = DockEdge::Right;
  return chosen;
}

DockEdge taskbar_edge_of(const DockRect& monitor, const DockRect& work) {
  if (std::abs(monitor.x - work.x) > 1) return DockEdge::Left;
  if (std::abs(monitor.y - work.y) > 1) return DockEdge::Top;
  if (std::abs(monitor.right() - work.right()) > 1) return DockEdge::Right;
  if (std::abs(monitor.bottom() - work.bottom()) > 1) return DockEdge::Bottom;
  return DockEdge::None;
}

}  // namespace

DockRect dock_rect(const platform::Rect& rect) {
  return DockRect{static_cast<double>(rect.left), static_cast<double>(rect.top), static_cast<double>(rect.width()),
                  static_cast<double>(rect.height())};
}

DockRect inflate_frame(const DockRect& frame) {
  return DockRect{frame.x - kFrameMargin, frame.y - kFrameMargin, frame.width + 2 * kFrameMargin,
                  frame.height + 2 * kFrameMargin};
}

std::optional<WindowFacts> read_window_facts(platform::WindowSystem& windows, platform::Monitors& monitors,
                                             platform::Hwnd window) {
  if (window == 0) return std::nullopt;
  const std::optional<platform::Rect> window_rect = windows.window_rect(window);
  if (!window_rect || window_rect->empty()) return std::nullopt;
  std::optional<platform::Rect> frame = windows.dwm_extended_frame_bounds(window);
  if (!frame || frame->empty()) frame = window_rect;
  const std::uint32_t dpi = monitors.dpi_for_window(window);

  std::vector<DockRect> monitor_rects;
  WindowFacts facts;
  for (platform::MonitorHandle handle : monitors.enum_display_monitors()) {
    const std::optional<platform::MonitorInfo> info = monitors.monitor_info(handle);
    if (!info) continue;  // unreadable monitors are left out
    monitor_rects.push_back(dock_rect(info->monitor));
    facts.work_areas.push_back(dock_rect(info->work));
  }
  if (monitor_rects.empty()) return std::nullopt;

  facts.frame = dock_rect(*frame);
  facts.window = dock_rect(*window_rect);
  std::size_t best = 0;
  double best_area = -1;
  double best_distance = 0;
  for (std::size_t i = 0; i < monitor_rects.size(); ++i) {
    const double area = overlap_area(facts.frame, monitor_rects[i]);
    const double distance = squared_distance(facts.frame, monitor_rects[i]);
    if (area > best_area || (area == best_area && distance <= best_distance)) {
      best = i;
      best_area = area;
      best_distance = distance;
    }
  }
  facts.monitor = monitor_rects[best];
  facts.work = facts.work_areas[best];
  facts.snap_distance = dpi == 0 ? kBaseSnapDistance : kBaseSnapDistance * static_cast<double>(dpi) / 96.0;
  return facts;
}

bool is_open_edge(const DockRect& area, DockEdge edge, std::span<const DockRect> work_areas) {
  for (const DockRect& other : work_areas) {
    if (same_area(other, area)) continue;
    bool adjoins = false;
    switch (edge) {
      case DockEdge::Left:
        adjoins =
            std::abs(other.right() - area.x) <= 1 && spans_overlap(area.y, area.bottom(), other.y, other.bottom());
        break;
      case DockEdge::Top:
        adjoins = std::abs(other.bottom() - area.y) <= 1 && spans_overlap(area.x, area.right(), other.x, other.right());
        break;
      case DockEdge::Right:
        adjoins =
            std::abs(other.x - area.right()) <= 1 && spans_overlap(area.y, area.bottom(), other.y, other.bottom());
        break;
      case DockEdge::Bottom:
        adjoins = std::abs(other.y - area.bottom()) <= 1 && spans_overlap(area.x, area.right(), other.x, other.right());
        break;
      default:
        break;
    }
    if (adjoins) return false;
  }
  return true;
}

DockEdge dock_edge(const DockRect& rect, const DockRect& work, DockEdge taskbar_edge,
                   std::span<const DockRect> work_areas, double snap_distance) {
  const bool open_left = is_open_edge(work, DockEdge::Left, work_areas);
  const bool open_top = is_open_edge(work, DockEdge::Top, work_areas);
  const bool open_right = is_open_edge(work, DockEdge::Right, work_areas);
  const bool open_bottom = is_open_edge(work, DockEdge::Bottom, work_areas);

  DockEdge edge =
      choose_edge(rect.x < work.x && open_left, rect.y < work.y && open_top, rect.right() > work.right() && open_right,
                  rect.bottom() > work.bottom() && open_bottom, rect);
  if (edge == DockEdge::None) {
    auto near = [&](double a, double b) { return std::abs(a - b) <= snap_distance; };
    edge = choose_edge(near(rect.x, work.x) && open_left, near(rect.y, work.y) && open_top,
                       near(rect.right(), work.right()) && open_right,
                       near(rect.bottom(), work.bottom()) && open_bottom, rect);
  }
  if (edge != DockEdge::None && edge == taskbar_edge) return DockEdge::Taskbar;
  return edge;
}

bool is_window_docked(const DockRect& frame, const DockRect& work, const DockRect& monitor,
                      std::span<const DockRect> work_areas, double snap_distance) {
  const DockRect inflated = inflate_frame(frame);
  const bool on_screen = std::any_of(work_areas.begin(), work_areas.end(),
                                     [&](const DockRect& area) { return intersects(inflated, area); });
  if (!on_screen) return false;
  const DockEdge edge = dock_edge(inflated, work, taskbar_edge_of(monitor, work), work_areas, snap_distance);
  return edge != DockEdge::None && edge != DockEdge::Taskbar;
}

DockEdge window_dock_edge(const DockRect& frame, const DockRect& work, const DockRect& monitor,
                          std::span<const DockRect> work_areas, double snap_distance) {
  if (!is_window_docked(frame, work, monitor, work_areas, snap_distance)) return DockEdge::None;
  return dock_edge(inflate_frame(frame), work, taskbar_edge_of(monitor, work), work_areas, snap_distance);
}

std::optional<DockPoint> bring_back_position(const DockRect& frame, const DockRect& work,
                                             std::span<const DockRect> work_areas) {
  const DockRect inflated = inflate_frame(frame);
  DockPoint position{frame.x, frame.y};
  if (inflated.right() > work.right() && is_open_edge(work, DockEdge::Right, work_areas)) {
    position.x = work.right() - frame.width;
  } else if (inflated.x < work.x && is_open_edge(work, DockEdge::Left, work_areas)) {
    position.x = work.x;
  }
  if (inflated.bottom() > work.bottom() && is_open_edge(work, DockEdge::Bottom, work_areas)) {
    position.y = work.bottom() - frame.height;
  } else if (inflated.y < work.y && is_open_edge(work, DockEdge::Top, work_areas)) {
    position.y = work.y;
  }
  if (position.x == frame.x && position.y == frame.y) return std::nullopt;
  return position;
}

std::array<DockPoint, 16> ease_out_path(double start_x, double start_y, double end_x, double end_y) {
  std::array<DockPoint, 16> path;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const double rest = 1.0 - static_cast<double>(i) / 15.0;
    const double t = 1.0 - rest * rest * rest;
    path[i] = DockPoint{start_x + t * (end_x - start_x), start_y + t * (end_y - start_y)};
  }
  path.back() = DockPoint{end_x, end_y};  // exactly, whatever the rounding
  return path;
}

}  // namespace vantrell
