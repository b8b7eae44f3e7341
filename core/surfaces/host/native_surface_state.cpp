#include "core/surfaces/host/native_surface_state.h"

#include <utility>

namespace vantrell {

void register_native_surface_state(HostRegistrations& registrations) {
  registrations.state_parts.push_back(host_state_part<NativeSurfaceState>());
}

void set_menu_session_source(const Host& host, std::shared_ptr<const MenuSessionSource> source) {
  auto state = lock_host_state(*host.shared);
  if (auto* part = native_surface_state(*state)) part->menus = std::move(source);
}

void set_file_line_source(const Host& host, std::shared_ptr<const FileLineSource> source) {
  auto state = lock_host_state(*host.shared);
  if (auto* part = native_surface_state(*state)) part->file_line_source = std::move(source);
}

std::uintptr_t host_identity(const Host& host) { return reinterpret_cast<std::uintptr_t>(host.shared.get()); }

}  // namespace vantrell
