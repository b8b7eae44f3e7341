#pragma once

#include "core/host/host.h"
#include "platform/desktop_types.h"

// Following the window in front: the remembered paste target is the last
// foreground window outside the program's own surfaces, the foreground
// target of a just-shown surface follows a late activation for 500 ms, and
// listeners hear "foregroundProcessChanged" at most every 120 ms.
namespace vantrell {

inline constexpr char kForegroundChangedEvent[] = "foregroundProcessChanged";
inline constexpr std::int64_t kForegroundEventSpacingMs = 120;

// A foreground change reported by the hooks or the UI.
void handle_foreground_event(const Host& host);
// The part that needs a resolved foreground window.
void record_foreground_change(const Host& host, platform::Hwnd window);

}  // namespace vantrell
