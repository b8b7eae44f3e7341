#pragma once

#include "core/host/host_registrations.h"

// What the launcher box adds to the host under construction: its part of
// the host state with the host's own effects, and the session-less pickers
// "clip.ui.pickFiles" and "clip.ui.pickDirectories".
namespace vantrell::search {

void register_launcher_host(HostRegistrations& registrations);

}  // namespace vantrell::search
