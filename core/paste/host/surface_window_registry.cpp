#include "core/paste/host/surface_window_registry.h"

#include <cmath>

#include "core/paste/host/quick_paste_state.h"
#include "core/paste/host/surface_command_queue.h"

namespace vantrell {

platform::Hwnd clipboard_window_handle(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  const auto* surfaces = locked->parts.find<SurfaceCommandState>();
  return surfaces != nullptr ? surfaces->windows.clipboard : 0;
}

std::pair<platform::Hwnd, std::uint64_t> clipboard_window_token(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  const auto* surfaces = locked->parts.find<SurfaceCommandState>();
  const auto* track = locked->parts.find<ClipboardWindowTrack>();
  return {surfaces != nullptr ? surfaces->windows.clipboard : 0, track != nullptr ? track->session_serial : 0};
}

ClipboardWindowState clipboard_window_state(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  const auto* surfaces = locked->parts.find<SurfaceCommandState>();
  if (surfaces == nullptr) return {};
  return {surfaces->windows.clipboard, surfaces->clipboard_post_generation, surfaces->clipboard_epoch.show_count,
          surfaces->flags.clipboard_shown};
}

bool clipboard_window_flags_query(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  const auto* surfaces = locked->parts.find<SurfaceCommandState>();
  return surfaces != nullptr && surfaces->flags.clipboard_shown && !surfaces->flags.clipboard_folded &&
         !surfaces->flags.clipboard_edge_hidden;
}

std::string clipboard_route(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  return locked->route.empty() ? std::string("/clipboard") : locked->route;
}

void discard_pending_clipboard_keys(const Host& host) {
  auto locked = lock_host_state(*host.shared);
  if (auto* surfaces = locked->parts.find<SurfaceCommandState>()) drop_pending_clipboard_keys(*surfaces);
}

void set_quick_paste_overlay_window(const Host& host, platform::Hwnd window) {
  std::shared_ptr<const QuickPasteServices> services;
  {
    auto locked = lock_host_state(*host.shared);
    if (auto* surfaces = locked->parts.find<SurfaceCommandState>()) surfaces->windows.quick_paste = window;
    if (const QuickPasteState* view = quick_paste_state(*locked)) services = view->services;
  }
  if (!services || !services->overlay_rect) return;
  const std::optional<ScreenRect> rect = services->overlay_rect();
  if (!rect) return;
  auto locked = lock_host_state(*host.shared);
  if (QuickPasteState* view = quick_paste_state(*locked)) {
    // Remembered only while the revealed overlay shows.
    const bool in_force = view->visible && view->revealed && view->scale > 0.0;
    view->remembered_rect = in_force ? std::optional(*rect) : std::nullopt;
  }
}

void set_panel_window_handle(const Host& host, platform::Hwnd window) {
  auto locked = lock_host_state(*host.shared);
  if (auto* surfaces = locked->parts.find<SurfaceCommandState>()) surfaces->windows.panel = window;
}

void set_main_window_handle(const Host& host, platform::Hwnd window) {
  auto locked = lock_host_state(*host.shared);
  if (auto* surfaces = locked->parts.find<SurfaceCommandState>()) surfaces->windows.main = window;
}

bool mark_main_window_visible(const Host& host, platform::Hwnd window) {
  auto locked = lock_host_state(*host.shared);
  auto* surfaces = locked->parts.find<SurfaceCommandState>();
  if (surfaces == nullptr || window == 0 || surfaces->windows.main != window) return false;
  surfaces->flags.main_shown = true;
  return true;
}

bool surface_visible_for_window(const Host& host, std::string_view surface, platform::Hwnd window) {
  if (window == 0) return false;
  auto locked = lock_host_state(*host.shared);
  const auto* surfaces = locked->parts.find<SurfaceCommandState>();
  if (surfaces == nullptr) return false;
  const SurfaceWindows& w = surfaces->windows;
  const SurfaceFlags& f = surfaces->flags;
  if (surface == "main") return w.main == window && f.main_shown;
  if (surface == "panel") return w.panel == window && f.panel_shown;
  if (surface == "tarnix") return w.launcher_box == window && f.launcher_box_open;
  if (surface == "reopen") return w.reopen == window && f.reopen_shown;
  if (surface == "clipboard") return w.clipboard == window && f.clipboard_shown;
  if (surface == "file-browser") return w.file_browser == window && f.file_browser_shown;
  return false;
}

void save_window_geometry_px(const Host& host, std::string_view key, std::int32_t left, std::int32_t top,
                             std::uint32_t width, std::uint32_t height, double scale) {
  if (!std::isfinite(scale) || !(scale > 0)) return;
  const auto services = quick_paste_services(host);
  if (!services->save_window_geometry) return;
  services->save_window_geometry(host, key, left / scale, top / scale, width / scale, height / scale, left, top);
}

}  // namespace vantrell
