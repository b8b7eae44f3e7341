#pragma once

#include "core/host/host_registrations.h"
#include "core/host_helpers/pin_requests.h"

// What the host helpers hand to the host's construction: their named
// requests (collect drafts, automation steps, pins and GIF copies) and the
// shell through which the host opens external targets.
namespace vantrell {

void register_host_helpers(HostRegistrations& registrations, PinOverlayServices pin_services);

}  // namespace vantrell
