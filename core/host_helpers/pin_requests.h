#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/input/pin_overlay.h"
#include "core/records/clip_record.h"

// Pinning history items on screen with an outside pin tool, telling the UI
// which tool runs, and copying an image item as a GIF file. The pinning
// itself is the pin-overlay job of the host runtime (core/input), started
// on its own thread; these requests check and prepare what it gets.
namespace vantrell {

// Asked before each step; an error ends the operation with its text.
using SurfaceCheck = std::function<Status()>;

inline constexpr std::size_t kMaxPinnedItems = 10;
inline constexpr std::string_view kExportFolderName = "ClipboardExports";

// Checks and starts the pin job; {ok: true} as soon as it runs.
// `start` runs the job; empty starts the host runtime's pin-overlay thread.
using PinJobStarter = std::function<void(PinOverlayJob job)>;
Result<json::Value> pin_items_overlay(const Host& host, const json::Value& params, const SurfaceCheck& check,
                                      SurfaceCheck surface_capture = {}, const PinJobStarter& start = {});
// {snipasteAvailable, pixPinAvailable}.
json::Value pin_overlay_status(const Host& host);
// The item's image as a GIF file in Image\ClipboardExports, placed on the
// clipboard as a file.
Result<json::Value> copy_item_as_gif(const Host& host, const json::Value& params);

// The requests "clip.items.pinOverlay", "clip.pinOverlay.status.get" and
// "clip.items.copyGif", with the pin job they start.
void register_pin_requests(HostRegistrations& registrations);

}  // namespace vantrell
