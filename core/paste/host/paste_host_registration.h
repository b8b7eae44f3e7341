#pragma once

#include "core/host/host_registrations.h"

// What pasting adds to the host under construction: the sequential paste
// and surface command parts of the host state, and the history window's
// hide request and the four sequential paste requests.
namespace vantrell {

void register_paste_host(HostRegistrations& registrations);

}  // namespace vantrell
