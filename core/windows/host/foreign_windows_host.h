#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/windows/foreign_window_context.h"
#include "core/windows/window_background.h"
#include "core/windows/window_thumb.h"
#include "core/windows/win_v.h"

// The host's side of other programs' windows and of the system integrations
// next to them: the context the window catalogue and actions read, the one
// thumbnail service with its warm-up thread, the Win+V takeover with the
// host's modes, and the background picture snapshot.
namespace vantrell {

// The host state's slot of the thumbnail service; empty in headless or
// isolated runs, where no capture is made.
struct WindowThumbnailsSlot {
  std::shared_ptr<WindowThumbnails> thumbnails;
};

ForeignWindowContext foreign_window_context(const Host& host);
WinVServices win_v_services(const Host& host);
// The takeover with the host lock free, and its notice over the history
// window (read under the host lock, released before the box shows).
json::Value host_apply_win_v_takeover(const Host& host, bool enable);
void host_show_win_v_takeover_notice(const Host& host, const json::Value& result);

std::shared_ptr<WindowThumbnails> window_thumbnails(const Host& host);
// The picture of a window as JPEG bytes, or none.
std::optional<std::vector<std::uint8_t>> host_window_thumbnail(const Host& host, platform::Hwnd window,
                                                               std::int32_t requested_width);
// Drops pictures of closed windows and queues the listable windows for the
// warm-up (a menu session opens).
void host_refresh_thumbnail_tracking(const Host& host);

// Copies the data root and the two background settings under the host lock,
// then reads the picture without it.
WindowBackgroundSnapshot window_background_snapshot(const Host& host, std::uint64_t max_bytes);

// The thumbnail service of the newest host of the process, which the
// process's one warm-up thread refreshes pictures through; none once that
// host is gone.
std::shared_ptr<WindowThumbnails> process_window_thumbnails();

// The thumbnail slot and its service at the thumbnail step, with the
// process's warm-up thread started once, and the start-up re-application of
// the Win+V takeover. `owner_print` is the owner-print worker's body (none:
// windows partly off their monitor are printed directly).
void register_foreign_windows(HostRegistrations& registrations, OwnerPrintBody owner_print = {});

}  // namespace vantrell
