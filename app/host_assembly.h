#pragma once

#include "core/host/host_registrations.h"

namespace vantrell::app {

// What the program builds its host with: the request handlers and services
// of the subsystems that need the host. Subsystems not built yet are simply
// absent, and the host takes their "absent" path.
HostRegistrations assemble_host_registrations();

}  // namespace vantrell::app
