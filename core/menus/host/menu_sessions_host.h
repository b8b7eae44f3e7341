#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/menus/menu_services.h"
#include "core/menus/menu_sessions.h"

// The host's menu session registry. It lives beside the host state, not
// under the host lock: callers copy the registry handle under the host lock,
// release it, and only then work on sessions.
namespace vantrell {

// What other parts of the host lend the menus (the window catalogue, the
// recent files, drive roots and the bounded probes). Each is put into the
// host state before the file-menu step (a state-part factory registered
// with the host); what nobody lends falls back to the menu
// model's own defaults.
struct MenuServiceProviders {
  std::shared_ptr<MenuWindowCatalogue> windows;
  std::function<std::vector<std::string>()> recent_files;
  std::function<std::vector<std::string>()> drive_roots;
  std::function<PathProbe(std::string_view)> probe_presence;
  std::function<PathProbe(std::string_view)> probe_folder;
};

struct HostMenuSessions {
  std::shared_ptr<MenuSessionRegistry> registry;
};

// The registry of a host; null before the menu step ran.
std::shared_ptr<MenuSessionRegistry> menu_session_registry(const Host& host);

// The lookup that surface tickets read: a session's target window and
// whether it has ended (unknown sessions count as ended).
struct MenuSessionFacts {
  std::uint64_t target_window = 0;
  bool ended = true;
};
MenuSessionFacts menu_session_facts(const Host& host, std::string_view session_id);

// Creates the registry once the host's services are in place.
void register_menu_sessions_host(HostRegistrations& registrations);

}  // namespace vantrell
