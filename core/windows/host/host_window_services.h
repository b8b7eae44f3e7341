#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/host/host_registrations.h"
#include "core/json/json_value.h"
#include "core/records/saved_window_state.h"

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

// The history window's first remembered size: the saved normal size, else
// the saved size, when at least 120 by 80; else 420 by 760.
std::pair<double, double> remembered_clipboard_size(const std::optional<SavedWindowState>& saved);

// The services as registered; empty when none were.
HostWindowServices host_window_services(const Host& host);

// Adds the registry's parts and keeps the services in the host state.
void register_host_windows(HostRegistrations& registrations, HostWindowServices services = {});

}  // namespace vantrell
