// The modal move and size loop of the simulated session: the default handling
// of the move and size system commands, driven by the scripted pointer.

#include <algorithm>

#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

// The smallest window the user can drag out, at 96 DPI.
constexpr Point kMinTrackSize{136, 39};

std::int64_t rect_param(Rect& r) { return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&r)); }

// The start rectangle with the dragged edges moved by (dx, dy), each side
// kept between the smallest and largest tracking size (the opposite edge
// stays put).
Rect sized(Rect start, std::uint32_t edge, std::int32_t dx, std::int32_t dy, const MinMaxInfo& limits) {
  if (edge == 0) edge = kWmszBottomRight;  // the keyboard's sizing drags the bottom-right corner here
  const bool left = edge == kWmszLeft || edge == kWmszTopLeft || edge == kWmszBottomLeft;
  const bool right = edge == kWmszRight || edge == kWmszTopRight || edge == kWmszBottomRight;
  const bool top = edge == kWmszTop || edge == kWmszTopLeft || edge == kWmszTopRight;
  const bool bottom = edge == kWmszBottom || edge == kWmszBottomLeft || edge == kWmszBottomRight;
  auto clamp = [](std::int32_t size, std::int32_t low, std::int32_t high) {
    return std::max(low, std::min(size, std::max(low, high)));
  };
  Rect r = start;
  if (left) r.left = start.right - clamp(start.width() - dx, limits.min_track_size.x, limits.max_track_size.x);
  if (right) r.right = start.left + clamp(start.width() + dx, limits.min_track_size.x, limits.max_track_size.x);
  if (top) r.top = start.bottom - clamp(start.height() - dy, limits.min_track_size.y, limits.max_track_size.y);
  if (bottom) r.bottom = start.top + clamp(start.height() + dy, limits.min_track_size.y, limits.max_track_size.y);
  return r;
}

}  // namespace

void SimSession::queue_move_size_script(MoveSizeScript script) {
  Lock lk(mu_);
  move_size_scripts_.push_back(std::move(script));
}

MinMaxInfo SimSession::default_min_max_info_locked(const Window& w) {
  Rect monitor{0, 0, 1920, 1080};
  Rect work = monitor;
  Rect screen = monitor;
  if (!monitors_.empty()) {
    // The monitor the window lies on most, else the first.
    const Rect r = screen_rect_locked(w);
    const MonitorState* best = &monitors_.front();
    std::int64_t best_area = 0;
    for (const MonitorState& m : monitors_) {
      const std::int64_t width = std::min(m.monitor.right, r.right) - std::max(m.monitor.left, r.left);
      const std::int64_t height = std::min(m.monitor.bottom, r.bottom) - std::max(m.monitor.top, r.top);
      if (width > 0 && height > 0 && width * height > best_area) {
        best_area = width * height;
        best = &m;
      }
    }
    monitor = best->monitor;
    work = best->work;
    screen = monitors_.front().monitor;
    for (const MonitorState& m : monitors_) {
      screen = Rect{std::min(screen.left, m.monitor.left), std::min(screen.top, m.monitor.top),
                    std::max(screen.right, m.monitor.right), std::max(screen.bottom, m.monitor.bottom)};
    }
  }
  // A maximised window covers the work area with its frame just outside.
  const std::int32_t frame = w.insets.left;
  MinMaxInfo info;
  info.max_size = Point{work.width() + 2 * frame, work.height() + 2 * frame};
  info.max_position = Point{work.left - monitor.left - frame, work.top - monitor.top - frame};
  info.min_track_size = kMinTrackSize;
  info.max_track_size = Point{screen.width() + 2 * frame, screen.height() + 2 * frame};
  return info;
}

std::int64_t SimSession::run_move_size_loop(Hwnd window, std::uint32_t command) {
  const bool sizing = (command & 0xFFF0) == kScSize;
  const std::uint32_t edge = command & 0x000F;
  MoveSizeScript script;
  Rect start;       // in the coordinates `set_window_pos` takes
  Point to_screen;  // from those coordinates to the screen
  Point pointer;
  MinMaxInfo limits;
  {
    Lock lk(mu_);
    Window* w = window_locked(window);
    if (w == nullptr) return 0;
    if ((w->style & (kWsMinimize | kWsMaximize)) != 0) return 0;
    if (sizing && (w->style & kWsThickFrame) == 0) return 0;
    if (!move_size_scripts_.empty()) {
      script = std::move(move_size_scripts_.front());
      move_size_scripts_.pop_front();
    }
    start = w->rect;
    const Rect screen = screen_rect_locked(*w);
    to_screen = Point{screen.left - start.left, screen.top - start.top};
    pointer = cursor_;
    limits = default_min_max_info_locked(*w);
    if (ThreadState* t = thread_locked(w->tid)) {
      t->gui_flags |= kGuiInMoveSize;
      t->move_size = window;
      t->capture = window;
    }
  }

  call_window_proc(window, kWmEnterSizeMove, 0, 0);
  if (sizing) {
    call_window_proc(window, kWmGetMinMaxInfo, 0, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&limits)));
  }
  const Rect start_on_screen{start.left + to_screen.x, start.top + to_screen.y, start.right + to_screen.x,
                             start.bottom + to_screen.y};
  constexpr std::uint32_t kLoopFlags = kSwpNoZOrder | kSwpNoActivate;
  for (const Point& p : script.points) {
    {
      Lock lk(mu_);
      cursor_ = p;
    }
    if (!is_window(window)) break;
    const std::int32_t dx = p.x - pointer.x;
    const std::int32_t dy = p.y - pointer.y;
    Rect proposed = sizing ? sized(start_on_screen, edge, dx, dy, limits)
                           : Rect{start_on_screen.left + dx, start_on_screen.top + dy, start_on_screen.right + dx,
                                  start_on_screen.bottom + dy};
    call_window_proc(window, sizing ? kWmSizing : kWmMoving, sizing ? (edge == 0 ? kWmszBottomRight : edge) : 0,
                     rect_param(proposed));
    set_window_pos(window, 0, proposed.left - to_screen.x, proposed.top - to_screen.y, proposed.width(),
                   proposed.height(), kLoopFlags | (sizing ? 0 : kSwpNoSize));
  }
  if (script.escape && is_window(window)) {
    set_window_pos(window, 0, start.left, start.top, start.width(), start.height(), kLoopFlags);
  }

  {
    Lock lk(mu_);
    set_key_state_locked(kVkLButton, false);
    if (Window* w = window_locked(window)) {
      if (ThreadState* t = thread_locked(w->tid); t != nullptr && t->move_size == window) {
        t->gui_flags &= ~kGuiInMoveSize;
        t->move_size = 0;
        t->capture = 0;
      }
    }
  }
  call_window_proc(window, kWmExitSizeMove, 0, 0);
  return 0;
}

}  // namespace vantrell::platform::sim
