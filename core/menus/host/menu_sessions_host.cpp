#include "core/menus/host/menu_sessions_host.h"

#include "platform/environment.h"
#include "platform/system_facts.h"

namespace vantrell {

std::shared_ptr<MenuSessionRegistry> menu_session_registry(const Host& host) {
  auto state = lock_host_state(*host.shared);
  const auto* part = state->parts.find<HostMenuSessions>();
  return part ? part->registry : nullptr;
}

MenuSessionFacts menu_session_facts(const Host& host, std::string_view session_id) {
  auto registry = menu_session_registry(host);  // host lock released here
  if (!registry) return {};
  MenuSessionFacts facts;
  facts.ended = menu_session_ended(*registry, session_id);
  if (!facts.ended) facts.target_window = session_target_window(*registry, session_id);
  return facts;
}

void register_menu_sessions_host(HostRegistrations& registrations) {
  registrations.add(HostStep::FileMenu, [](HostStepContext& context) -> Status {
    MenuServices services;
    services.fs = context.desktop.fs;
    services.clock = &context.clock;
    services.volumes = context.desktop.volumes.get();
    services.headless = context.headless;
    if (context.desktop.system) {
      // A copy: the menus read it from any thread.
      auto environment = std::make_shared<platform::Environment>(context.desktop.system->environment());
      services.environment = [environment](std::string_view name) { return environment->get(name); };
    }
    if (const auto* lent = context.parts.find<MenuServiceProviders>()) {
      services.windows = lent->windows;
      services.recent_files = lent->recent_files;
      services.drive_roots = lent->drive_roots;
      services.probe_presence = lent->probe_presence;
      services.probe_folder = lent->probe_folder;
    }
    context.parts.put(std::make_shared<HostMenuSessions>(
        HostMenuSessions{std::make_shared<MenuSessionRegistry>(std::move(services))}));
    return {};
  });
}

}  // namespace vantrell
