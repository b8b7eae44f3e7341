#pragma once

#include <functional>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/input/pin_overlay.h"
#include "core/paste/clipboard_write.h"
#include "core/paste/host/paste_road.h"
#include "core/paste/paste_target.h"
#include "core/records/clip_record.h"

// The clipboard and input work of the native surfaces (the copy toast, the
// quick-paste actions, the clipboard action requests): copying a record, then
// pasting or pinning it, and single pieces of input work, each behind the
// surface's own check of its request.
namespace vantrell {

inline constexpr std::string_view kPinToolMissingMessage = "Screen pin tool unavailable.";

// Whether the surface request still holds (its session ticket is current).
using SurfaceRequestCheck = std::function<Status()>;

struct SurfaceRecordRequest {
  ClipRecord record;
  PasteTarget target;
  // The paste settings (chord processes, delay) and payload switches.
  PasteRequest options;
};

Status copy_surface_record(const Host& host, const SurfaceRecordRequest& request, const SurfaceRequestCheck& check,
                           const ClipboardWriteGuard& guard);
// Copies, then sends the paste chord into the target while the clipboard
// still holds the copy.
Status copy_and_paste_surface_record(const Host& host, const SurfaceRecordRequest& request,
                                     const SurfaceRequestCheck& check, const ClipboardWriteGuard& guard);
// Copies, then (60 ms later, the clipboard unchanged) has the pin tool pin it.
Status pin_record_via_clipboard(const Host& host, const SurfaceRecordRequest& request,
                                const SurfaceRequestCheck& check, const SurfaceRequestCheck& second_check,
                                std::string_view pin_tool, const ClipboardWriteGuard& guard);

// The request check, then the target's focus, on the input executor.
Status run_checked_focus_job(const Host& host, const SurfaceRequestCheck& check, const PasteTarget& target);

}  // namespace vantrell
