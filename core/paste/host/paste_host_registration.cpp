#include "core/paste/host/paste_host_registration.h"

#include "core/paste/host/paste_session_state.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/paste/host/surface_dismissal.h"

namespace vantrell {

void register_paste_host(HostRegistrations& registrations) {
  registrations.state_parts.push_back(host_state_part<SequentialPasteState>());
  registrations.state_parts.push_back(host_state_part<SurfaceCommandState>());
  registrations.services.request_handlers.emplace("clip.window.hide", clip_window_hide);
}

}  // namespace vantrell
