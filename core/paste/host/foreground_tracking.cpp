#include "core/paste/host/foreground_tracking.h"

#include "core/base/log.h"
#include "core/clipboard_formats/window_process.h"
#include "core/host/host_events.h"
#include "core/host/runtime_modes.h"
#include "core/input/active_window.h"
#include "core/input/host_hit_test.h"
#include "core/paste/host/paste_executors.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/paste/host/surface_command_queue.h"
#include "platform/window_system.h"

namespace vantrell {
namespace {

log::Logger& host_log() { return log::target("vantrell_core::host"); }

constexpr std::uint8_t kForegroundTrigger = 3;

// The clipboard window, the overlay, the panel, the main window, the super
// menu, the launcher box, the reopen window, the file browser, then the
// window of the open popup session; 0 never matches.
bool is_surface_window(const SurfaceCommandState& surfaces, platform::Hwnd window) {
  if (window == 0) return false;
  const SurfaceWindows& w = surfaces.windows;
  for (const platform::Hwnd own : {w.clipboard, w.quick_paste, w.panel, w.main, w.super_menu, w.launcher_box,
                                   w.reopen, w.file_browser}) {
    if (own == window) return true;
  }
  return surfaces.popup.open && surfaces.popup_window == window;
}

}  // namespace

void handle_foreground_event(const Host& host) {
  if (is_headless_mode(host)) return;
  platform::WindowSystem& windows = *host.shared->desktop->windows;
  platform::Processes& processes = *host.shared->desktop->processes;
  // The keyboard sessions of the native surfaces check their bound window
  // here once they exist; what follows needs a window that can take input.
  const platform::Hwnd front = windows.foreground_window();
  platform::Hwnd resolved = 0;
  if (front != 0 && (static_cast<std::uint64_t>(windows.get_window_long(front, platform::kGwlExStyle)) &
                     platform::kWsExNoActivate) == 0) {
    resolved = resolve_target_window(windows, processes, front, [] {
      ActiveWindowTracker& tracker = active_window_tracker();
      return ForegroundHistory{tracker.last_event_window().value_or(0), tracker.foreground_event_history()};
    });
  }
  host_log().debug("Resolved foreground event resolved={}", resolved);
  if (resolved != 0) record_foreground_change(host, resolved);
}

void record_foreground_change(const Host& host, platform::Hwnd window) {
  const DesktopIo io = host_desktop_io(host);
  platform::WindowSystem& windows = *host.shared->desktop->windows;
  platform::Hwnd clipboard = 0;
  {
    auto locked = lock_host_state(*host.shared);
    if (const auto* surfaces = locked->parts.find<SurfaceCommandState>()) clipboard = surfaces->windows.clipboard;
  }
  const bool owned = clipboard != 0 && window != 0 &&
                     is_owned_window_hit(windows, *host.shared->desktop->processes, clipboard, window);
  const std::uint32_t pid = window != 0 ? windows.window_thread_process(window).process_id : 0;

  platform::Hwnd previous = 0;
  bool send = false;
  std::shared_ptr<const QuickPasteServices> services;
  {
    auto locked = lock_host_state(*host.shared);
    SurfaceCommandState* surfaces = locked->parts.find<SurfaceCommandState>();
    QuickPasteState* view = quick_paste_state(*locked);
    if (surfaces == nullptr || view == nullptr) return;
    services = view->services;
    const bool surface = is_surface_window(*surfaces, window);
    view->foreground_is_own = owned || surface;
    if (window != 0 && !surface) {
      host_log().debug("Recorded paste target previous={} foreground={}",
                       surfaces->remembered_paste_target ? surfaces->remembered_paste_target->window : 0, window);
      surfaces->remembered_paste_target = PasteTarget{window, pid};
      remember_foreground_window(window);
    }
    previous = std::exchange(view->last_foreground_window, window);
    if (window != previous) {
      const std::int64_t now_ms = host.shared->clock.now_unix_ms();
      if (view->last_foreground_event_ms == 0 || now_ms - view->last_foreground_event_ms >= kForegroundEventSpacingMs) {
        view->last_foreground_event_ms = now_ms;
        send = true;
      }
    }
  }

  if (window != previous && previous != 0) {
    if (services->queue_window_thumbnail_refresh) {
      services->queue_window_thumbnail_refresh(previous);
      services->queue_window_thumbnail_refresh(window);
    }
    const platform::Hwnd front = io.headless() ? window : windows.foreground_window();
    {
      auto locked = lock_host_state(*host.shared);
      if (SurfaceCommandState* surfaces = locked->parts.find<SurfaceCommandState>()) {
        const auto& target = surfaces->foreground_target;
        if (front != 0 && target && target->window != front && !is_program_window(*surfaces, io, front) &&
            host.shared->clock.now_unix_ms() < surfaces->focus_settle_deadline_ms) {
          host_log().debug("Updated captured paste fallback previous={} foreground={}", target->window, front);
          surfaces->foreground_target = PasteTarget{front, windows.window_thread_process(front).process_id};
        }
      }
    }
    if (services->apply_hide_policy) services->apply_hide_policy(host, kForegroundTrigger);
  }

  if (send) {
    json::Object payload;
    payload.push_back("ts", host.shared->clock.now_unix_ms());
    notify_host_event(*host.shared, kForegroundChangedEvent, json::Value(std::move(payload)));
  }
}

}  // namespace vantrell
