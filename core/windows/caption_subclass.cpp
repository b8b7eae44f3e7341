#include "core/windows/caption_subclass.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include "core/windows/resize_zone.h"
#include "core/windows/window_placement.h"
#include "platform/input.h"
#include "platform/last_error.h"
#include "platform/messages.h"
#include "platform/monitors.h"
#include "platform/win32_error.h"
#include "platform/window_system.h"

namespace vantrell {

namespace {

namespace p = platform;

struct CaptionWindowEntry {
  std::shared_ptr<CaptionStateListener> listener;
  p::WindowProc previous_wndproc;
  bool in_move_loop = false;
  bool active = false;
  bool caption_moving = false;
};

struct CaptionRegistry {
  std::mutex mutex;
  std::map<p::Hwnd, CaptionWindowEntry> entries;
};

CaptionRegistry& registry() {
  static CaptionRegistry instance;
  return instance;
}

thread_local std::optional<std::vector<WindowFlagEntry>> t_snapshot;
thread_local int t_hook_depth = 0;

std::int64_t pass_on(const CaptionDesktop& desktop, p::Hwnd window, std::uint32_t message, std::uint64_t wparam,
                     std::int64_t lparam) {
  p::WindowProc previous;
  {
    std::lock_guard lock(registry().mutex);
    auto it = registry().entries.find(window);
    if (it != registry().entries.end()) previous = it->second.previous_wndproc;
  }
  if (previous) return previous(window, message, wparam, lparam);
  return desktop.windows->def_window_proc(window, message, wparam, lparam);
}

std::int64_t hit_test(const CaptionDesktop& desktop, p::Hwnd window, std::int64_t lparam) {
  p::WindowSystem& windows = *desktop.windows;
  p::Hwnd root = windows.ancestor(window, p::kGaRoot);
  if (root == 0) root = window;
  const auto style = static_cast<std::uint32_t>(windows.get_window_long(root, p::kGwlStyle));
  if ((style & p::kWsThickFrame) == 0) return p::kHtClient;
  const p::Point screen{static_cast<std::int16_t>(lparam & 0xFFFF), static_cast<std::int16_t>((lparam >> 16) & 0xFFFF)};
  const auto point = windows.screen_to_client(root, screen);
  const auto client = windows.client_rect(root);
  if (!point || !client || client->width() <= 0 || client->height() <= 0) return p::kHtClient;
  const std::uint32_t dpi = std::max<std::uint32_t>(desktop.monitors->dpi_for_window(root), 96);
  const auto border = static_cast<std::int32_t>((dpi * 8 + 48) / 96);
  return resize_zone_hit_test(point->x, point->y, client->width(), client->height(), border);
}

std::int64_t on_destroy(const CaptionDesktop& desktop, p::Hwnd window, std::uint32_t message, std::uint64_t wparam,
                        std::int64_t lparam) {
  std::optional<CaptionWindowEntry> removed;
  {
    std::lock_guard lock(registry().mutex);
    auto it = registry().entries.find(window);
    if (it != registry().entries.end()) {
      removed = std::move(it->second);
      registry().entries.erase(it);
    }
  }
  if (removed && removed->caption_moving && removed->listener) (*removed->listener)(false);
  if (removed && removed->previous_wndproc) return removed->previous_wndproc(window, message, wparam, lparam);
  return desktop.windows->def_window_proc(window, message, wparam, lparam);
}

std::int64_t caption_subclass_proc(const CaptionDesktop& desktop, p::Hwnd window, std::uint32_t message,
                                   std::uint64_t wparam, std::int64_t lparam) {
  if (message == p::kWmNcHitTest) return hit_test(desktop, window, lparam);
  if (static_cast<std::int64_t>(wparam) == p::kHtCaption) {
    if (message == p::kWmNcLButtonDown) {
      set_caption_moving_state(window, true);
      const std::int64_t result = desktop.windows->def_window_proc(window, message, wparam, lparam);
      set_caption_moving_state(window, false);
      return result;
    }
    if (message == p::kWmNcLButtonDblClk || message == p::kWmNcRButtonDown || message == p::kWmNcRButtonUp) return 0;
  }
  if (message == p::kWmEnterSizeMove || message == p::kWmExitSizeMove) {
    const bool entering = message == p::kWmEnterSizeMove;
    {
      std::lock_guard lock(registry().mutex);
      auto it = registry().entries.find(window);
      if (it != registry().entries.end()) it->second.in_move_loop = entering;
    }
    set_caption_moving_state(window, entering);
  } else if (message == p::kWmActivate) {
    std::lock_guard lock(registry().mutex);
    auto it = registry().entries.find(window);
    if (it != registry().entries.end()) it->second.active = (wparam & 0xFFFF) != 0;
  } else if (message == p::kWmNcDestroy) {
    return on_destroy(desktop, window, message, wparam, lparam);
  }
  return pass_on(desktop, window, message, wparam, lparam);
}

const WindowFlagEntry* snapshot_entry(p::Hwnd window) {
  for (const WindowFlagEntry& entry : *t_snapshot) {
    if (entry.window == window) return &entry;
  }
  return nullptr;
}

// Reads one entry with the registry's lock; `busy` when a hook thread found
// it held.
template <class T, class F>
T read_entry(p::Hwnd window, T busy, T missing, F read) {
  CaptionRegistry& r = registry();
  std::unique_lock lock(r.mutex, std::defer_lock);
  if (t_hook_depth > 0) {
    if (!lock.try_lock()) return busy;
  } else {
    lock.lock();
  }
  auto it = r.entries.find(window);
  return it == r.entries.end() ? missing : read(it->second);
}

std::expected<bool, std::string> drag_preconditions(const CaptionDesktop& desktop, p::Hwnd window) {
  if (window == 0) return std::unexpected(std::string("Caption drag window is unavailable"));
  if (!desktop.windows->is_window(window) || !desktop.windows->is_window_visible(window)) {
    return std::unexpected(std::string("Caption drag window is no longer visible"));
  }
  if (lookup_subclassed_window(window)) return false;
  if (desktop.input->async_key_state(p::kVkLButton) >= 0) return false;
  return true;
}

std::string last_error_text() { return p::win32_error_text(p::last_error()); }

}  // namespace

CaptionDesktop caption_desktop(const platform::Desktop& desktop, bool headless) {
  return CaptionDesktop{desktop.windows, desktop.messages, desktop.monitors, desktop.input, headless};
}

bool install_caption_subclass(const CaptionDesktop& desktop, p::Hwnd window) {
  if (window == 0) return false;
  if (desktop.headless) return true;
  std::lock_guard lock(registry().mutex);
  if (registry().entries.contains(window)) return true;
  p::WindowProc previous = desktop.windows->set_window_proc(
      window, [desktop](p::Hwnd hwnd, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam) {
        return caption_subclass_proc(desktop, hwnd, message, wparam, lparam);
      });
  const bool active = desktop.windows->foreground_window() == window;
  registry().entries.emplace(window, CaptionWindowEntry{nullptr, std::move(previous), false, active, false});
  return true;
}

bool set_caption_state_listener(p::Hwnd window, CaptionStateListener listener) {
  std::shared_ptr<CaptionStateListener> old;
  std::lock_guard lock(registry().mutex);
  auto it = registry().entries.find(window);
  if (it == registry().entries.end()) return false;
  old = std::exchange(it->second.listener, std::make_shared<CaptionStateListener>(std::move(listener)));
  return true;
}

void set_caption_moving_state(p::Hwnd window, bool moving) {
  std::shared_ptr<CaptionStateListener> listener;
  {
    std::lock_guard lock(registry().mutex);
    auto it = registry().entries.find(window);
    if (it == registry().entries.end() || it->second.caption_moving == moving) return;
    it->second.caption_moving = moving;
    listener = it->second.listener;
  }
  if (listener && *listener) (*listener)(moving);
}

bool lookup_subclassed_window(p::Hwnd window) {
  if (t_snapshot) {
    const WindowFlagEntry* entry = snapshot_entry(window);
    return entry != nullptr && entry->in_move_loop;
  }
  return read_entry(window, true, false, [](const CaptionWindowEntry& e) { return e.in_move_loop; });
}

std::optional<bool> subclassed_window_active(p::Hwnd window) {
  if (t_snapshot) {
    const WindowFlagEntry* entry = snapshot_entry(window);
    return entry != nullptr ? entry->active : std::nullopt;
  }
  return read_entry(window, std::optional<bool>{}, std::optional<bool>{},
                    [](const CaptionWindowEntry& e) { return std::optional<bool>(e.active); });
}

std::expected<bool, std::string> begin_caption_drag(const CaptionDesktop& desktop, p::Hwnd window, double x,
                                                    double y, double scale) {
  if (desktop.headless) return false;
  auto ready = drag_preconditions(desktop, window);
  if (!ready || !*ready) return ready;
  const auto client = desktop.windows->client_rect(window);
  if (!client) return std::unexpected(last_error_text());
  const std::int32_t width = client->width();
  const std::int32_t height = client->height();
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scale) || width <= 0 || height <= 0 || scale <= 0 ||
      scale > 16) {
    return std::unexpected(std::string("Caption drag client geometry is invalid"));
  }
  const double px = x * scale;
  const double py = y * scale;
  if (!std::isfinite(px) || !std::isfinite(py) || px < 0 || py < 0 || px >= width || py >= height) {
    return std::unexpected(std::string("Caption drag point is outside the window client area"));
  }
  const p::Point client_point{std::min(round_saturated(px), width - 1), std::min(round_saturated(py), height - 1)};
  const auto screen = desktop.windows->client_to_screen(window, client_point);
  if (!screen) return std::unexpected(std::string("Cannot locate caption drag client point"));
  (void)desktop.windows->release_capture();
  if (auto posted = post_caption_mouse_down(desktop, window, *screen); !posted) {
    return std::unexpected(posted.error());
  }
  return true;
}

std::expected<bool, std::string> begin_caption_drag_at_cursor(const CaptionDesktop& desktop, p::Hwnd window) {
  if (desktop.headless) return false;
  auto ready = drag_preconditions(desktop, window);
  if (!ready || !*ready) return ready;
  const auto cursor = desktop.input->cursor_pos();
  if (!cursor) return std::unexpected(last_error_text());
  if (desktop.windows->ancestor(desktop.windows->window_from_point(*cursor), p::kGaRoot) != window) return false;
  (void)desktop.windows->release_capture();
  if (auto posted = post_caption_mouse_down(desktop, window, *cursor); !posted) {
    return std::unexpected(posted.error());
  }
  return true;
}

std::expected<void, std::string> post_caption_mouse_down(const CaptionDesktop& desktop, p::Hwnd window,
                                                         p::Point screen) {
  const std::int64_t lparam = static_cast<std::int64_t>((static_cast<std::uint32_t>(screen.y) << 16) |
                                                        (static_cast<std::uint32_t>(screen.x) & 0xFFFF));
  if (!desktop.messages->post_message(window, p::kWmNcLButtonDown, static_cast<std::uint64_t>(p::kHtCaption),
                                      lparam)) {
    return std::unexpected(last_error_text());
  }
  return {};
}

WindowFlagSnapshotScope::WindowFlagSnapshotScope(std::vector<WindowFlagEntry> entries)
    : previous_(std::exchange(t_snapshot, std::move(entries))) {}

WindowFlagSnapshotScope::~WindowFlagSnapshotScope() { t_snapshot = std::move(previous_); }

InputHookScope::InputHookScope() { ++t_hook_depth; }
InputHookScope::~InputHookScope() { --t_hook_depth; }
int input_hook_depth() { return t_hook_depth; }

std::mutex& caption_registry_mutex_for_tests() { return registry().mutex; }

}  // namespace vantrell
