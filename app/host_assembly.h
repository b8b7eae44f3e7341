#pragma once

#include "core/paste/host/quick_paste_state.h"

#include "core/host/host_registrations.h"

namespace vantrell::app {

// What the program builds its host with: the request handlers and services
// of the subsystems that need the host. Subsystems not built yet are simply
// absent, and the host takes their "absent" path.
HostRegistrations assemble_host_registrations();

// The request subsystem's services of the quick-paste overlay and the copy
// toast, installed on the running host.
QuickPasteServices program_quick_paste_services();

}  // namespace vantrell::app
