#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/records/clip_record.h"

// Pinning history items on screen with an outside pin tool, telling the UI
// which tool runs, and copying an image item as a GIF file. The pinning
// itself is the pin-overlay job of the host runtime, started on its own
// thread; these requests check and prepare what it gets.
namespace vantrell {

// Asked before each step; an error ends the operation with its text.
using SurfaceCheck = std::function<Status()>;

// What the pin job receives.
struct PinOverlayJob {
  Host host;
  // The list surface's own re-check, when a native list asked.
  SurfaceCheck surface_capture;
  std::vector<ClipRecord> records;  // prepared, in the order of the ids
  std::string provider;             // "snipaste" or "pixpin"
  SurfaceCheck check;
  bool record_usage = false;
};

// The host runtime's pin job, run on the thread the request starts.
struct PinOverlayServices {
  std::function<void(PinOverlayJob job)> run_job;
};

inline constexpr std::size_t kMaxPinnedItems = 10;
inline constexpr std::string_view kExportFolderName = "ClipboardExports";

// Checks and starts the pin job; {ok: true} as soon as it runs.
Result<json::Value> pin_items_overlay(const Host& host, const json::Value& params, const SurfaceCheck& check,
                                      SurfaceCheck surface_capture = {});
// {snipasteAvailable, pixPinAvailable}.
json::Value pin_overlay_status(const Host& host);
// The item's image as a GIF file in Image\ClipboardExports, placed on the
// clipboard as a file.
Result<json::Value> copy_item_as_gif(const Host& host, const json::Value& params);

// The requests "clip.items.pinOverlay", "clip.pinOverlay.status.get" and
// "clip.items.copyGif", with the pin job they start.
void register_pin_requests(HostRegistrations& registrations, PinOverlayServices services);

}  // namespace vantrell
