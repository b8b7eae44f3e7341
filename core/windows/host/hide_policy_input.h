#pragma once

#include <cstdint>
#include <functional>

#include "core/host/host.h"
#include "core/windows/host/hide_policy_types.h"
#include "core/windows/host/host_window_registry.h"

// The snapshot of the history window's facts that the hide policy decides
// on, taken under one hold of the host lock.
namespace vantrell {

// Dismiss behaviour of the clipboard setting: 0 hide, 1 fold, 2 edge (also
// for a text that names none).
std::uint8_t dismiss_behavior_code(const WindowRegistry& r);

// The window is active as the host believes it.
bool clipboard_window_active(const WindowRegistry& r);

HidePolicyInput hide_policy_input_locked(const WindowRegistry& r);
HidePolicyInput hide_policy_input(const Host& host);

}  // namespace vantrell
