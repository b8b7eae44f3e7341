#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"

// What the window operations ask of subsystems that come later: the menu
// session registry, the favourites panel. An empty member is a service that
// is absent; each caller takes its own "absent" path.
namespace vantrell {

struct HostWindowServices {
  // Opens a menu session of the kind ("super", ...) without window handles;
  // the session object ("sessionId", "action").
  std::function<Result<json::Value>(const Host&, std::string_view menu)> open_menu_session;
  // Shows the favourites panel ("panel.show"); its answer ("shown").
  std::function<Result<json::Value>(const Host&, const json::Value& params)> show_panel;
  std::function<void(const Host&)> hide_panel_window;
};

// The services as registered; empty when none were.
HostWindowServices host_window_services(const Host& host);

// Adds the registry's parts and keeps the services in the host state.
void register_host_windows(HostRegistrations& registrations, HostWindowServices services = {});

}  // namespace vantrell
