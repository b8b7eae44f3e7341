// Monitors, DPI and the user's notification state in the simulated session.

#include <utility>
#include <algorithm>
#include <limits>

#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

// Monitor handles are their index plus this base.
constexpr MonitorHandle kMonitorBase = 0x10001;

std::int64_t distance_sq(Rect r, Point p) {
  const std::int64_t dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - (r.right - 1) : 0);
  const std::int64_t dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - (r.bottom - 1) : 0);
  return dx * dx + dy * dy;
}

std::int64_t overlap(Rect a, Rect b) {
  const std::int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const std::int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

std::vector<MonitorHandle> SimSession::enum_display_monitors() {
  Lock lk(mu_);
  std::vector<MonitorHandle> out;
  for (std::size_t i = 0; i < monitors_.size(); ++i) out.push_back(kMonitorBase + i);
  return out;
}

std::optional<MonitorInfo> SimSession::monitor_info(MonitorHandle monitor) {
  if (take_failure(SimOp::MonitorInfo)) return std::nullopt;
  Lock lk(mu_);
  if (monitor < kMonitorBase || monitor - kMonitorBase >= monitors_.size()) {
    set_last_error(kErrorInvalidHandle);
    return std::nullopt;
  }
  const MonitorState& m = monitors_[monitor - kMonitorBase];
  if (!m.readable) {
    set_last_error(kErrorInvalidParameter);
    return std::nullopt;
  }
  return MonitorInfo{m.monitor, m.work, monitor == kMonitorBase};
}

MonitorHandle SimSession::monitor_from_point(Point point, std::uint32_t fallback) {
  Lock lk(mu_);
  std::size_t best = 0;
  std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
  for (std::size_t i = 0; i < monitors_.size(); ++i) {
    const std::int64_t d = distance_sq(monitors_[i].monitor, point);
    if (d == 0) return kMonitorBase + i;
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  if (monitors_.empty() || fallback == kMonitorDefaultToNull) return 0;
  return kMonitorBase + (fallback == kMonitorDefaultToPrimary ? 0 : best);
}

MonitorHandle SimSession::monitor_from_rect(Rect rect, std::uint32_t fallback) {
  {
    Lock lk(mu_);
    std::size_t best = 0;
    std::int64_t best_area = 0;
    for (std::size_t i = 0; i < monitors_.size(); ++i) {
      const std::int64_t a = overlap(monitors_[i].monitor, rect);
      if (a > best_area) {
        best_area = a;
        best = i;
      }
    }
    if (best_area > 0) return kMonitorBase + best;
  }
  return monitor_from_point(Point{rect.left + rect.width() / 2, rect.top + rect.height() / 2}, fallback);
}

MonitorHandle SimSession::monitor_from_window(Hwnd window, std::uint32_t fallback) {
  std::optional<Rect> r = window_rect(window);
  if (!r) {
    Lock lk(mu_);
    return fallback == kMonitorDefaultToNull || monitors_.empty() ? 0 : kMonitorBase;
  }
  return monitor_from_rect(*r, fallback);
}

std::optional<std::uint32_t> SimSession::dpi_for_monitor(MonitorHandle monitor) {
  if (take_failure(SimOp::MonitorDpi)) return std::nullopt;
  Lock lk(mu_);
  if (monitor < kMonitorBase || monitor - kMonitorBase >= monitors_.size()) return std::nullopt;
  return monitors_[monitor - kMonitorBase].dpi;
}

std::uint32_t SimSession::dpi_for_window(Hwnd window) {
  const MonitorHandle m = monitor_from_window(window, kMonitorDefaultToNearest);
  if (m == 0 || !is_window(window)) return 0;
  Lock lk(mu_);
  return monitors_[m - kMonitorBase].dpi;
}

Rect SimSession::virtual_screen() {
  Lock lk(mu_);
  if (monitors_.empty()) return {};
  Rect r = monitors_.front().monitor;
  for (const MonitorState& m : monitors_) {
    r.left = std::min(r.left, m.monitor.left);
    r.top = std::min(r.top, m.monitor.top);
    r.right = std::max(r.right, m.monitor.right);
    r.bottom = std::max(r.bottom, m.monitor.bottom);
  }
  return r;
}

std::optional<std::uint32_t> SimSession::user_notification_state() {
  if (take_failure(SimOp::NotificationState)) return std::nullopt;
  Lock lk(mu_);
  return notification_state_;
}

bool SimSession::client_area_animation() {
  Lock lk(mu_);
  return client_area_animation_;
}

std::uint32_t SimSession::dpi_of_rect_locked(Rect rect) {
  constexpr std::uint32_t kDefaultDpi = 96;
  if (monitors_.empty()) return kDefaultDpi;
  const MonitorState* best = nullptr;
  std::int64_t best_area = 0;
  std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
  const Point centre{rect.left + rect.width() / 2, rect.top + rect.height() / 2};
  for (const MonitorState& m : monitors_) {
    const std::int64_t a = overlap(m.monitor, rect);
    const std::int64_t d = distance_sq(m.monitor, centre);
    if (a > best_area || (best_area == 0 && a == 0 && d < best_distance)) {
      best = &m;
      best_area = a;
      best_distance = d;
    }
  }
  return best->dpi;
}

void SimSession::announce_dpi_change_locked(Lock& lk, Hwnd hwnd) {
  Window* w = window_locked(hwnd);
  if (w == nullptr || w->parent != 0 || w->message_only) return;
  const std::uint32_t dpi = dpi_of_rect_locked(w->rect);
  const std::uint32_t old = w->dpi;
  w->dpi = dpi;
  if (old == 0 || old == dpi) return;
  // The suggested rectangle keeps the window's look: the same corner, the
  // size scaled by the change.
  const Rect r = w->rect;
  auto scaled = [&](std::int32_t size) { return static_cast<std::int32_t>(std::int64_t{size} * dpi / old); };
  auto suggested = std::make_shared<Rect>(Rect{r.left, r.top, r.left + scaled(r.width()), r.top + scaled(r.height())});
  const auto lparam = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(suggested.get()));
  notify_window(lk, hwnd, kWmDpiChanged, (std::uint64_t{dpi} << 16) | dpi, lparam, suggested);
}

void SimSession::set_monitors(std::vector<MonitorState> monitors) {
  Lock lk(mu_);
  monitors_ = std::move(monitors);
  std::vector<Hwnd> top = top_level_;
  for (Hwnd h : top) announce_dpi_change_locked(lk, h);
  cv_.notify_all();
}

void SimSession::set_notification_state(std::optional<std::uint32_t> state) {
  Lock lk(mu_);
  notification_state_ = state;
}

void SimSession::set_client_area_animation(bool on) {
  Lock lk(mu_);
  client_area_animation_ = on;
}

std::int64_t SimSession::set_thread_dpi_awareness(std::int64_t context) {
  if (context != kDpiAwarenessUnaware && (context > -2 || context < -5)) return 0;
  Lock lk(mu_);
  auto [it, inserted] = dpi_awareness_.try_emplace(std::this_thread::get_id(), kDpiAwarenessUnaware);
  return std::exchange(it->second, context);
}

std::int64_t SimSession::thread_dpi_awareness() {
  Lock lk(mu_);
  const auto it = dpi_awareness_.find(std::this_thread::get_id());
  return it == dpi_awareness_.end() ? kDpiAwarenessUnaware : it->second;
}

}  // namespace vantrell::platform::sim
