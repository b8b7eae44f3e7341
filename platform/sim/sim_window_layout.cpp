// Geometry, Z order, visibility and hit testing of simulated windows.

#include <algorithm>

#include "platform/last_error.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

namespace {

constexpr std::uint32_t kErrorInvalidWindowHandle = 1400;
// Thickness of a sizing frame and height of a title bar, in pixels.
constexpr std::int32_t kFrame = 8;
constexpr std::int32_t kCaption = 23;
// The resize border that the compositor's frame bounds leave out.
constexpr std::int32_t kInvisibleBorder = 7;

Rect offset(Rect r, std::int32_t dx, std::int32_t dy) { return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

Rect shrink(Rect r, const Rect& insets) {
  Rect out{r.left + insets.left, r.top + insets.top, r.right - insets.right, r.bottom - insets.bottom};
  if (out.right < out.left) out.right = out.left;
  if (out.bottom < out.top) out.bottom = out.top;
  return out;
}

}  // namespace

void SimSession::compute_default_insets_locked(Window& w) {
  std::int32_t border = 0;
  if ((w.style & kWsThickFrame) != 0) {
    border = kFrame;
  } else if ((w.style & kWsBorder) != 0) {
    border = 1;
  }
  const std::int32_t caption = (w.style & kWsCaption) == kWsCaption ? kCaption : 0;
  w.insets = Rect{border, border + caption, border, border};
}

Rect SimSession::screen_rect_locked(const Window& w) {
  if (w.parent == 0) return w.rect;
  Window* p = window_locked(w.parent);
  if (p == nullptr) return w.rect;
  const Rect pc = client_screen_rect_locked(*p);
  return offset(w.rect, pc.left, pc.top);
}

Rect SimSession::client_screen_rect_locked(const Window& w) { return shrink(screen_rect_locked(w), w.insets); }

std::optional<Rect> SimSession::window_rect(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return std::nullopt;
  }
  return screen_rect_locked(*w);
}

std::optional<Rect> SimSession::client_rect(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return std::nullopt;
  }
  const Rect c = client_screen_rect_locked(*w);
  return Rect{0, 0, c.width(), c.height()};
}

std::optional<Point> SimSession::client_to_screen(Hwnd window, Point point) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) return std::nullopt;
  const Rect c = client_screen_rect_locked(*w);
  return Point{point.x + c.left, point.y + c.top};
}

std::optional<Point> SimSession::screen_to_client(Hwnd window, Point point) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) return std::nullopt;
  const Rect c = client_screen_rect_locked(*w);
  return Point{point.x - c.left, point.y - c.top};
}

void SimSession::place_locked(Hwnd hwnd, Hwnd insert_after) {
  Window* w = window_locked(hwnd);
  if (w == nullptr || w->message_only) return;
  std::vector<Hwnd>& list = z_list_locked(*w);
  std::erase(list, hwnd);
  if (w->parent != 0) {
    if (insert_after == kHwndBottom) {
      list.push_back(hwnd);
    } else if (insert_after == kHwndTop || insert_after == kHwndTopmost || insert_after == kHwndNoTopmost) {
      list.insert(list.begin(), hwnd);
    } else {
      auto it = std::find(list.begin(), list.end(), insert_after);
      list.insert(it == list.end() ? list.begin() : std::next(it), hwnd);
    }
    return;
  }
  auto first_plain = [&] {
    return std::find_if(list.begin(), list.end(),
                        [&](Hwnd h) { return (windows_.at(h).ex_style & kWsExTopmost) == 0; });
  };
  if (insert_after == kHwndTopmost) {
    w->ex_style |= kWsExTopmost;
    list.insert(list.begin(), hwnd);
  } else if (insert_after == kHwndNoTopmost) {
    w->ex_style &= ~kWsExTopmost;
    list.insert(first_plain(), hwnd);
  } else if (insert_after == kHwndTop) {
    list.insert((w->ex_style & kWsExTopmost) != 0 ? list.begin() : first_plain(), hwnd);
  } else if (insert_after == kHwndBottom) {
    w->ex_style &= ~kWsExTopmost;
    list.push_back(hwnd);
  } else {
    auto it = std::find(list.begin(), list.end(), insert_after);
    if (it == list.end()) {
      list.insert((w->ex_style & kWsExTopmost) != 0 ? list.begin() : first_plain(), hwnd);
    } else {
      const bool topmost = (windows_.at(*it).ex_style & kWsExTopmost) != 0;
      w->ex_style = topmost ? (w->ex_style | kWsExTopmost) : (w->ex_style & ~kWsExTopmost);
      list.insert(std::next(it), hwnd);
    }
  }
  lift_owned_locked(list, hwnd, 0);
}

void SimSession::lift_owned_locked(std::vector<Hwnd>& list, Hwnd owner, int depth) {
  // Owned windows stay above their owner, keeping their order among
  // themselves.
  if (depth > 64) return;
  std::vector<Hwnd> owned;
  for (Hwnd h : list) {
    if (h != owner && windows_.at(h).owner == owner) owned.push_back(h);
  }
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    std::erase(list, *it);
    list.insert(std::find(list.begin(), list.end(), owner), *it);
  }
  for (Hwnd o : owned) lift_owned_locked(list, o, depth + 1);
}

void SimSession::raise_locked(Hwnd hwnd) {
  const Hwnd root = root_locked(hwnd);
  if (root != 0) place_locked(root, kHwndTop);
}

bool SimSession::set_window_pos(Hwnd window, Hwnd insert_after, std::int32_t x, std::int32_t y, std::int32_t cx,
                                std::int32_t cy, std::uint32_t flags) {
  if (take_failure(SimOp::SetWindowPos)) return false;
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  auto pos = std::make_shared<WindowPos>(WindowPos{window, insert_after, x, y, cx, cy, flags});
  const auto lp = reinterpret_cast<std::intptr_t>(pos.get());
  if ((flags & kSwpNoSendChanging) == 0) {
    notify_window(lk, window, kWmWindowPosChanging, 0, lp, pos);
    w = window_locked(window);
    if (w == nullptr) return false;
  }
  const std::uint32_t f = pos->flags;
  if ((f & kSwpNoMove) == 0) {
    w->rect = Rect{pos->x, pos->y, pos->x + w->rect.width(), pos->y + w->rect.height()};
  }
  if ((f & kSwpNoSize) == 0) {
    w->rect.right = w->rect.left + std::max(0, pos->cx);
    w->rect.bottom = w->rect.top + std::max(0, pos->cy);
  }
  if ((f & kSwpNoZOrder) == 0) place_locked(window, pos->insert_after);
  bool visibility_changed = false;
  if ((f & kSwpShowWindow) != 0 && (w->style & kWsVisible) == 0) {
    w->style |= kWsVisible;
    visibility_changed = true;
  }
  if ((f & kSwpHideWindow) != 0 && (w->style & kWsVisible) != 0) {
    w->style &= ~kWsVisible;
    visibility_changed = true;
    if (foreground_ == window) {
      const Hwnd next = next_activation_candidate_locked(window);
      foreground_ = 0;
      if (next != 0) activate_locked(next, false);
    }
  }
  if ((f & kSwpNoActivate) == 0 && w->parent == 0 && (w->ex_style & kWsExNoActivate) == 0) {
    if (ThreadState* t = thread_locked(w->tid)) t->active = window;
  }
  if ((f & kSwpFrameChanged) != 0) {
    compute_default_insets_locked(*w);
    // The window's own procedure may redefine its client area.
    ThreadState* t = thread_locked(w->tid);
    if (t != nullptr && t->live && t->tid == current_thread_locked().tid) {
      auto params = std::make_shared<NcCalcSizeParams>();
      const Rect r = w->rect;
      params->rects[0] = r;
      lk.unlock();
      call_window_proc(window, kWmNcCalcSize, 1, reinterpret_cast<std::intptr_t>(params.get()));
      lk.lock();
      w = window_locked(window);
      if (w == nullptr) return false;
      const Rect c = params->rects[0];
      w->insets = Rect{c.left - r.left, c.top - r.top, r.right - c.right, r.bottom - c.bottom};
    }
  }
  if (visibility_changed) {
    notify_window(lk, window, kWmShowWindow, (w->style & kWsVisible) != 0 ? 1 : 0, 0);
    w = window_locked(window);
    if (w == nullptr) return true;
  }
  auto done = std::make_shared<WindowPos>(*pos);
  done->x = w->rect.left;
  done->y = w->rect.top;
  done->cx = w->rect.width();
  done->cy = w->rect.height();
  notify_window(lk, window, kWmWindowPosChanged, 0, reinterpret_cast<std::intptr_t>(done.get()), done);
  if ((f & (kSwpNoMove | kSwpNoSize)) != (kSwpNoMove | kSwpNoSize)) announce_dpi_change_locked(lk, window);
  cv_.notify_all();
  return true;
}

Hwnd SimSession::next_activation_candidate_locked(Hwnd leaving) {
  for (Hwnd h : top_level_) {
    if (h == leaving) continue;
    const Window& w = windows_.at(h);
    if ((w.style & (kWsVisible | kWsMinimize | kWsDisabled)) != kWsVisible) continue;
    if ((w.ex_style & kWsExNoActivate) != 0) continue;
    return h;
  }
  return 0;
}

bool SimSession::show_window(Hwnd window, std::int32_t command) { return show_window_impl(window, command, false); }

bool SimSession::show_window_async(Hwnd window, std::int32_t command) {
  return show_window_impl(window, command, true);
}

bool SimSession::show_window_impl(Hwnd window, std::int32_t command, bool async) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  const bool was_visible = (w->style & kWsVisible) != 0;
  const bool was_minimized = (w->style & kWsMinimize) != 0;
  bool show = true;
  bool activate = false;
  switch (command) {
    case kSwHide:
      show = false;
      break;
    case kSwMinimize:
    case kSwShowMinimized:
    case kSwShowMinNoActive:
      w->style |= kWsMinimize;
      w->style &= ~kWsMaximize;
      break;
    case kSwMaximize:
      w->style = (w->style | kWsMaximize) & ~kWsMinimize;
      activate = true;
      break;
    case kSwRestore:
    case kSwShowNormal:
      w->style &= ~(kWsMinimize | kWsMaximize);
      activate = true;
      break;
    case kSwShowNoActivate:
    case kSwShowNa:
      break;
    default:  // kSwShow and the rest
      activate = true;
      break;
  }
  if (show) {
    w->style |= kWsVisible;
  } else {
    w->style &= ~kWsVisible;
  }
  const bool now_minimized = (w->style & kWsMinimize) != 0;
  const bool leaves = !show || now_minimized;
  if (leaves && foreground_ == root_locked(window)) {
    const Hwnd next = next_activation_candidate_locked(foreground_);
    foreground_ = 0;
    if (next != 0) activate_locked(next, false);
  }
  if (was_minimized && !now_minimized) raise_win_event_locked(kEventSystemMinimizeEnd, window);
  if (!was_minimized && now_minimized) raise_win_event_locked(kEventSystemMinimizeStart, window);
  w = window_locked(window);
  if (activate && w != nullptr && w->parent == 0 && (w->ex_style & kWsExNoActivate) == 0) {
    activate_locked(window, false);
  }
  if (was_visible != show) {
    if (async) {
      queue_notify_locked(window, kWmShowWindow, show ? 1 : 0, 0);
    } else {
      notify_window(lk, window, kWmShowWindow, show ? 1 : 0, 0);
    }
  }
  cv_.notify_all();
  return was_visible;
}

bool SimSession::set_window_region(Hwnd window, std::optional<std::vector<Rect>> region) {
  if (take_failure(SimOp::SetWindowRegion)) return false;
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  w->region = std::move(region);
  return true;
}

std::optional<std::vector<Rect>> SimSession::window_region(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  return w == nullptr ? std::nullopt : w->region;
}

bool SimSession::set_layered_window_attributes(Hwnd window, std::uint32_t color_key, std::uint8_t alpha,
                                               std::uint32_t flags) {
  if (take_failure(SimOp::SetLayeredAttributes)) return false;
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return false;
  }
  if ((w->ex_style & kWsExLayered) == 0) {
    set_last_error(kErrorInvalidParameter);
    return false;
  }
  w->layered = LayeredAttributes{color_key, alpha, flags};
  return true;
}

std::optional<LayeredWindowAttributes> SimSession::get_layered_window_attributes(Hwnd window) {
  if (take_failure(SimOp::GetLayeredAttributes)) return std::nullopt;
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) {
    set_last_error(kErrorInvalidWindowHandle);
    return std::nullopt;
  }
  if ((w->ex_style & kWsExLayered) == 0 || !w->layered) {
    set_last_error(kErrorInvalidParameter);
    return std::nullopt;
  }
  return LayeredWindowAttributes{w->layered->color_key, w->layered->alpha, w->layered->flags};
}

std::optional<LayeredAttributes> SimSession::layered_attributes(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  return w == nullptr ? std::nullopt : w->layered;
}

Hwnd SimSession::window_from_point_locked(Point p) {
  auto hit_itself = [&](const Window& w, Rect screen) {
    if ((w.style & (kWsVisible | kWsMinimize | kWsDisabled)) != kWsVisible) return false;
    if ((w.ex_style & (kWsExLayered | kWsExTransparent)) == (kWsExLayered | kWsExTransparent)) return false;
    if (!screen.contains(p)) return false;
    if (!w.region) return true;
    const Point local{p.x - screen.left, p.y - screen.top};
    return std::any_of(w.region->begin(), w.region->end(), [&](const Rect& r) { return r.contains(local); });
  };
  for (Hwnd h : top_level_) {
    const Window& w = windows_.at(h);
    if (!hit_itself(w, w.rect)) continue;
    Hwnd hit = h;
    for (bool deeper = true; deeper;) {
      deeper = false;
      for (Hwnd c : windows_.at(hit).children) {
        const Window& cw = windows_.at(c);
        if (hit_itself(cw, screen_rect_locked(cw))) {
          hit = c;
          deeper = true;
          break;
        }
      }
    }
    return hit;
  }
  return desktop_hwnd_;
}

Hwnd SimSession::window_from_point(Point point) {
  Lock lk(mu_);
  return window_from_point_locked(point);
}

std::uint64_t SimSession::set_timer(Hwnd window, std::uint64_t id, std::uint32_t interval_ms, TimerProc proc) {
  if (take_failure(SimOp::SetTimer)) return 0;
  Lock lk(mu_);
  ThreadState& self = current_thread_locked();
  if (window != 0) {
    Window* w = window_locked(window);
    if (w == nullptr) {
      set_last_error(kErrorInvalidWindowHandle);
      return 0;
    }
    if (w->tid != self.tid) {
      set_last_error(kErrorAccessDenied);
      return 0;
    }
  } else {
    id = next_handle_++;
  }
  const std::uint32_t interval = std::max<std::uint32_t>(interval_ms, 10);  // the system's shortest timer
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == window && window != 0 && t.id == id; });
  timers_.push_back(Timer{self.tid, window, id, interval, now() + std::chrono::milliseconds(interval), std::move(proc)});
  cv_.notify_all();
  return id;
}

bool SimSession::kill_timer(Hwnd window, std::uint64_t id) {
  Lock lk(mu_);
  const auto removed = std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == window && t.id == id; });
  if (removed == 0) {
    set_last_error(kErrorInvalidParameter);
    return false;
  }
  return true;
}

std::int32_t SimSession::dwm_set_attribute(Hwnd window, std::uint32_t attribute, std::uint32_t value) {
  if (auto code = failures_.take(SimOp::DwmSetAttribute)) return static_cast<std::int32_t>(*code);
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) return kEInvalidArg;
  w->dwm_attributes[attribute] = value;
  return kSOk;
}

std::optional<Rect> SimSession::dwm_extended_frame_bounds(Hwnd window) {
  Lock lk(mu_);
  Window* w = window_locked(window);
  if (w == nullptr) return std::nullopt;
  Rect r = screen_rect_locked(*w);
  if ((w->style & kWsThickFrame) != 0 && w->parent == 0) {
    r.left += kInvisibleBorder;
    r.right -= kInvisibleBorder;
    r.bottom -= kInvisibleBorder;
  }
  return r;
}

}  // namespace vantrell::platform::sim
