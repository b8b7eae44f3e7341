#include "core/search/host/launcher_host_part.h"

namespace vantrell::search {

LauncherHostState* launcher_part(HostState& state) { return state.parts.find<LauncherHostState>(); }

LauncherLink launcher_link_of(const Host& host) {
  {
    auto state = lock_host_state(*host.shared);
    if (LauncherHostState* part = launcher_part(*state); part && part->link) return *part->link;
  }
  return host_launcher_link(host);
}

}  // namespace vantrell::search
