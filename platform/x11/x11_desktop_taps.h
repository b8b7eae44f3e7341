#pragma once

#include <memory>

#include "platform/sim/sim_desktop.h"
#include "platform/x11/x11_bridge.h"

namespace vantrell::platform::x11 {

// Replaces the desktop's clipboard, input and hotkey services with ones that
// forward every call to the simulated session and tell the bridge what the
// program did: its own clipboard content (to offer on CLIPBOARD), input sent
// to a mirrored window (to replay there), hotkeys (to grab on the root).
void attach_taps(sim::SimDesktop& desktop, const std::shared_ptr<Bridge::State>& state);

}  // namespace vantrell::platform::x11
