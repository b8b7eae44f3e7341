#pragma once

#include <cstdint>

#include "core/host/host.h"
#include "core/paste/host/quick_paste_state.h"
#include "platform/desktop_types.h"

// What the UI reports about the history window, and its periodic poll, which
// also carries the host's time-driven duties around the surfaces: a
// foreground change signalled by the hooks, the pointer, a deferred
// deactivation, the idle end of a sequential paste and the fallback close of
// the copy toast. A report for another window or an older showing is
// ignored.
namespace vantrell {

inline constexpr std::uint8_t kHideTriggerPoll = 0;
inline constexpr std::uint8_t kHideTriggerDeactivated = 4;

void clipboard_window_activation_changed(const Host& host, platform::Hwnd window, std::uint64_t serial,
                                         bool activated);
// Whether the report was taken.
bool clipboard_window_hidden(const Host& host, platform::Hwnd window, std::uint64_t serial);
// The hide-policy verdict for the UI to carry out.
HidePolicyVerdict poll_clipboard_window(const Host& host);

}  // namespace vantrell
