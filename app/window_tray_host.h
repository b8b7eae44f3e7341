#pragma once

#include <memory>

#include "app/tray_icon.h"
#include "core/host/host.h"

// The tray's view of the host's window services: the icon preference and
// the history window on a left click. Holds the host weakly, so the tray
// never keeps it alive; once the host is gone the tray shows its icon and
// does nothing.
namespace vantrell::app {

std::shared_ptr<TrayHost> window_tray_host(const Host& host);

}  // namespace vantrell::app
