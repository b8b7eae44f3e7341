#include "core/host_helpers/host_helpers_registration.h"

#include <memory>

#include "core/host/external_open.h"
#include "core/host/runtime_modes.h"
#include "core/host_helpers/automation_steps.h"
#include "core/host_helpers/collect_drafts.h"
#include "core/host_helpers/file_operations.h"

namespace vantrell {

void register_host_helpers(HostRegistrations& registrations, PinOverlayServices pin_services) {
  register_collect_draft_requests(registrations);
  register_automation_step_requests(registrations);
  register_pin_requests(registrations, std::move(pin_services));
  if (!registrations.services.shell_open) {
    // External targets open through the desktop's shell unless a test or the
    // assembly put another opener in place.
    registrations.add(HostStep::SinkObservers, [](HostStepContext& context) -> Status {
      if (context.host == nullptr) return {};
      std::shared_ptr<const platform::Desktop> desktop = context.host->shared->desktop;
      Clock* clock = &context.clock;
      set_external_opener(*context.host, [desktop, clock](std::string_view target) -> TextResult {
        const DesktopIo io{*desktop, *clock, [desktop] { return is_headless_mode(desktop->system->environment()); }};
        return shell_open(io, target);
      });
      return {};
    });
  }
}

}  // namespace vantrell
