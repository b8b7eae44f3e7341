#include "core/windows/host/edge_geometry.h"

#include "core/windows/host/hide_policy_input.h"
#include "core/windows/host/host_window_registry.h"
#include "core/windows/window_placement.h"
#include "platform/monitors.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

namespace p = platform;

constexpr std::int32_t kPointerMargin = 8;
constexpr int kParentSteps = 32;

platform::Hwnd clipboard_window(const Host& host) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  return r ? r->surfaces.windows.clipboard : 0;
}

std::optional<WindowFacts> facts_of(const Host& host, platform::Hwnd window) {
  if (window == 0) return std::nullopt;
  return read_window_facts(*host.shared->desktop->windows, *host.shared->desktop->monitors, window);
}

DockEdge edge_of(const WindowFacts& f) {
  return window_dock_edge(f.frame, f.work, f.monitor, f.work_areas, f.snap_distance);
}

bool inside(const p::Rect& rect, std::int32_t x, std::int32_t y) {
  return rect.width() > 0 && rect.height() > 0 && x >= rect.left && y >= rect.top && x < rect.right &&
         y < rect.bottom;
}

p::Hwnd root_or_self(p::WindowSystem& windows, p::Hwnd window, std::uint32_t kind) {
  const p::Hwnd root = windows.ancestor(window, kind);
  return root == 0 || root == windows.desktop_window() ? window : root;
}

// The point lies in the window's visible frame and the window at the point
// has the same root (or there is none).
bool pointer_in_window_frame(p::WindowSystem& windows, p::Hwnd window, std::int32_t x, std::int32_t y) {
  auto frame = windows.dwm_extended_frame_bounds(window);
  if (!frame || frame->width() <= 0 || frame->height() <= 0) frame = windows.window_rect(window);
  if (!frame || !inside(*frame, x, y)) return false;
  const p::Hwnd at = windows.window_from_point({x, y});
  return at == 0 || windows.ancestor(at, p::kGaRoot) == windows.ancestor(window, p::kGaRoot);
}

// The root window at the point is a visible window of this process owned by
// the history window.
bool pointer_over_owned_popup(const Host& host, p::Hwnd window, std::int32_t x, std::int32_t y) {
  p::WindowSystem& windows = *host.shared->desktop->windows;
  const p::Hwnd at = windows.window_from_point({x, y});
  if (at == 0) return false;
  const p::Hwnd root = root_or_self(windows, at, p::kGaRoot);
  if (root == window || !windows.is_window_visible(root)) return false;
  if (windows.window_thread_process(root).process_id != host.shared->desktop->processes->current_process_id()) {
    return false;
  }
  return root_or_self(windows, root, p::kGaRootOwner) == window;
}

bool edge_pointer_test(p::WindowSystem& windows, p::Hwnd window, std::int32_t x, std::int32_t y) {
  const p::Hwnd root = root_or_self(windows, window, p::kGaRoot);
  const p::Hwnd at = windows.window_from_point({x, y});
  auto frame = windows.dwm_extended_frame_bounds(window);
  if (!frame || frame->width() <= 0 || frame->height() <= 0) frame = windows.window_rect(window);
  const bool in_frame = frame && inside(*frame, x, y);
  if (at == 0) return in_frame;
  const p::Hwnd at_root = root_or_self(windows, at, p::kGaRoot);
  if (at_root == root) return in_frame;
  const p::Hwnd owner = root_or_self(windows, at, p::kGaRootOwner);
  const bool owned = owner == window || owner == root;
  if (!in_frame && !owned) return false;
  if (at == window || owned) return true;
  p::Hwnd parent = at;
  for (int i = 0; i < kParentSteps && parent != 0; ++i) {
    parent = windows.parent(parent);
    if (parent == window) return true;
  }
  if (!in_frame) return false;
  // Inside the frame: true when the history window lies above the window at
  // the point.
  for (p::Hwnd below = windows.get_window(at_root, p::kGwHwndNext); below != 0;
       below = windows.get_window(below, p::kGwHwndNext)) {
    if (below == root) return false;
  }
  return true;
}

}  // namespace

bool refresh_edge_facts(const Host& host) {
  const auto facts = facts_of(host, clipboard_window(host));
  auto state = lock_host_state(*host.shared);
  const bool touching = facts ? edge_of(*facts) != DockEdge::None : state->config.clip.enable_edge_hide;
  if (auto r = window_registry(*state)) r->windows.edge_touching = touching;
  return touching;
}

std::optional<DockPoint> edge_tuck_position(const Host& host) {
  const auto facts = facts_of(host, clipboard_window(host));
  if (!facts) return std::nullopt;
  const DockEdge edge = edge_of(*facts);
  const DockRect grown = inflate_frame(facts->frame);
  const DockRect& monitor = facts->monitor;
  DockPoint moved{grown.x, grown.y};
  switch (edge) {
    case DockEdge::Left: moved.x = monitor.x + 1 - grown.width; break;
    case DockEdge::Top: moved.y = monitor.y + 1 - grown.height; break;
    case DockEdge::Right: moved.x = monitor.right() - 1; break;
    case DockEdge::Bottom: moved.y = monitor.bottom() - 1; break;
    default: return std::nullopt;
  }
  return DockPoint{facts->window.x + (moved.x - grown.x), facts->window.y + (moved.y - grown.y)};
}

std::optional<DockPoint> edge_untuck_position(const Host& host) {
  const auto facts = facts_of(host, clipboard_window(host));
  if (!facts) return std::nullopt;
  const auto frame = bring_back_position(facts->frame, facts->work, facts->work_areas);
  if (!frame) return std::nullopt;
  return DockPoint{facts->window.x + (frame->x - facts->frame.x), facts->window.y + (frame->y - facts->frame.y)};
}

bool pointer_over_clipboard_window(const Host& host, std::int32_t x, std::int32_t y) {
  std::uint8_t behavior = 2;
  p::Hwnd window = 0;
  bool shown = false;
  bool edge_hidden = false;
  bool pointer_over = false;
  {
    auto state = lock_host_state(*host.shared);
    auto r = window_registry(*state);
    if (!r) return false;
    behavior = dismiss_behavior_code(*r);
    window = r->surfaces.windows.clipboard;
    shown = clipboard_shown(*r);
    edge_hidden = clipboard_edge_hidden(*r);
    pointer_over = r->windows.pointer_over;
  }
  if (!shown) return false;
  if (window == 0) return pointer_over;
  p::WindowSystem& windows = *host.shared->desktop->windows;
  if (edge_hidden) return pointer_in_window_frame(windows, window, x, y);
  if (behavior == 0 || behavior == 1) {
    if (pointer_over_owned_popup(host, window, x, y)) return true;
    const auto rect = windows.window_rect(window);
    if (!rect) return false;
    return x >= rect->left - kPointerMargin && x < rect->right + kPointerMargin && y >= rect->top - kPointerMargin &&
           y < rect->bottom + kPointerMargin;
  }
  return edge_pointer_test(windows, window, x, y);
}

std::optional<ShowWindowLocation> clipboard_show_location(const Host& host) {
  std::optional<std::string> one_shot;
  std::string configured;
  {
    auto state = lock_host_state(*host.shared);
    if (auto r = window_registry(*state)) one_shot = std::exchange(r->facts.position_override, std::nullopt);
    configured = state->config.clip.show_window_location;
  }
  if (one_shot) return parse_show_window_location(*one_shot);
  return parse_show_window_location(configured).value_or(ShowWindowLocation::MouseRightBottom);
}

std::optional<platform::Point> clipboard_show_placement(const Host& host, double width, double height) {
  const auto location = clipboard_show_location(host);
  if (!location) return std::nullopt;
  const platform::Desktop& desktop = *host.shared->desktop;
  return place_window_at_cursor(*desktop.input, *desktop.monitors, *location, width, height);
}

void set_position_override_for_context(const Host& host, const std::optional<RunActionContext>& context) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r) return;
  const ClipConfigDto& clip = state->config.clip;
  if (context && context->is_automatic_run) {
    r->facts.position_override = "NA";
  } else if (context && context->trigger_type == RunTriggerType::Keyboard) {
    r->facts.position_override = clip.show_window_location2;
  } else {
    r->facts.position_override = clip.show_window_location;
  }
}

ShowWindowLocation panel_show_location(const Host& host) {
  std::string text;
  {
    auto state = lock_host_state(*host.shared);
    auto r = window_registry(*state);
    std::optional<std::string> one_shot = r ? std::exchange(r->windows.panel_location_override, std::nullopt)
                                            : std::nullopt;
    text = one_shot ? std::move(*one_shot) : state->config.global.panel.show_window_location1;
  }
  return parse_show_window_location(text).value_or(ShowWindowLocation::MouseRightBottom);
}

void set_panel_show_location(const Host& host, std::optional<PanelShowTrigger> trigger) {
  auto state = lock_host_state(*host.shared);
  auto r = window_registry(*state);
  if (!r) return;
  const auto& panel = state->config.global.panel;
  std::string text = trigger && trigger->keep_position ? "NA"
                     : trigger && trigger->kind == 2   ? panel.show_window_location2
                                                       : panel.show_window_location1;
  r->windows.panel_location_override = std::move(text);
}

}  // namespace vantrell
