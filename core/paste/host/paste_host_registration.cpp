#include "core/paste/host/paste_host_registration.h"

#include "core/paste/host/paste_session_state.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/paste/host/sequential_paste_requests.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/paste/host/surface_dismissal.h"
#include "core/paste/host/surface_window_registry.h"

namespace vantrell {

void register_paste_host(HostRegistrations& registrations) {
  registrations.state_parts.push_back(host_state_part<SequentialPasteState>());
  registrations.state_parts.push_back(host_state_part<SurfaceCommandState>());
  registrations.state_parts.push_back(host_state_part<QuickPasteState>());
  registrations.state_parts.push_back(host_state_part<ClipboardWindowTrack>());
  registrations.services.request_handlers.emplace("clip.window.hide", clip_window_hide);
  registrations.services.request_handlers.emplace("clip.fifo.preview", clip_fifo_preview);
  registrations.services.request_handlers.emplace("clip.fifo.arm", clip_fifo_arm);
  registrations.services.request_handlers.emplace("clip.fifo.cancel", clip_fifo_cancel);
  registrations.services.request_handlers.emplace("clip.fifo.status", clip_fifo_status);
}

}  // namespace vantrell
