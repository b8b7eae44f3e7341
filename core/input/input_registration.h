#pragma once

#include "core/host/host_registrations.h"

namespace vantrell {

// Adds the input state, the low-level hook thread, the hotkey listener and
// the first application of the hotkey settings to the host's construction.
void register_input_subsystem(HostRegistrations& registrations);

}  // namespace vantrell
