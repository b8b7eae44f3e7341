#pragma once

#include <string_view>

#include "core/host/host.h"
#include "core/windows/host/host_window_registry.h"

// Moving keyboard focus between the host windows ("clipboard", "panel",
// "main"). A move to another window makes every queued key and focus command
// stale and tells the UI which window takes the keyboard.
namespace vantrell {

void focus_host_window(const Host& host, std::string_view label);

// With the lock held; `post` queues the focus command for the UI.
void focus_host_window_locked(WindowRegistry& r, std::string_view label, bool post, SteadyTime now);

}  // namespace vantrell
