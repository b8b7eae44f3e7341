#include "core/windows/host/host_window_services.h"

#include "core/windows/host/host_window_registry.h"

namespace vantrell {

HostWindowServices host_window_services(const Host& host) {
  auto state = lock_host_state(*host.shared);
  const auto* services = state->parts.find<HostWindowServices>();
  return services ? *services : HostWindowServices{};
}

void register_host_windows(HostRegistrations& registrations, HostWindowServices services) {
  register_host_window_registry(registrations);
  auto shared = std::make_shared<const HostWindowServices>(std::move(services));
  registrations.state_parts.push_back(HostStatePartFactory{
      std::type_index(typeid(HostWindowServices)),
      [shared] { return std::static_pointer_cast<void>(std::make_shared<HostWindowServices>(*shared)); }});
}

}  // namespace vantrell
