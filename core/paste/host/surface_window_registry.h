#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/host/host.h"
#include "platform/desktop_types.h"

// The handles of the UI's windows as the core knows them, and the history
// window's few flags that the UI reads and reports. Each operation is one
// short hold of the host lock.
namespace vantrell {

// The history window's showing and its deactivation bookkeeping; one part of
// the host state.
struct ClipboardWindowTrack {
  // Moves each time the history window is shown: a report carries the
  // serial of the showing it belongs to.
  std::uint64_t session_serial = 0;
  // A deactivation the hide policy left alone, looked at again on each poll.
  bool deferred_deactivation = false;
  // The window asked to defer deactivations; the settings allow it.
  bool deferral = false;
  bool deferral_allowed = false;
};

struct ClipboardWindowState {
  platform::Hwnd window = 0;
  std::uint64_t post_generation = 0;
  std::uint64_t show_count = 0;
  bool shown = false;
};

platform::Hwnd clipboard_window_handle(const Host& host);
// The handle and the serial of its current showing, together.
std::pair<platform::Hwnd, std::uint64_t> clipboard_window_token(const Host& host);
ClipboardWindowState clipboard_window_state(const Host& host);
// Shown, neither folded nor edge-hidden.
bool clipboard_window_flags_query(const Host& host);
// "/clipboard" when none is set.
std::string clipboard_route(const Host& host);
void discard_pending_clipboard_keys(const Host& host);
void set_quick_paste_overlay_window(const Host& host, platform::Hwnd window);
void set_panel_window_handle(const Host& host, platform::Hwnd window);
void set_main_window_handle(const Host& host, platform::Hwnd window);
bool mark_main_window_visible(const Host& host, platform::Hwnd window);
// "main", "panel", "tarnix", "reopen", "clipboard", "file-browser".
bool surface_visible_for_window(const Host& host, std::string_view surface, platform::Hwnd window);
// Physical pixels divided by a finite scale above 0; otherwise nothing.
void save_window_geometry_px(const Host& host, std::string_view key, std::int32_t left, std::int32_t top,
                             std::uint32_t width, std::uint32_t height, double scale);

}  // namespace vantrell
