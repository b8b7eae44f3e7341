#pragma once

#include "core/host/host.h"
#include "core/json/json_value.h"

// The commands that belong to the windows' frames rather than to the
// clipboard data: route and editing reports of the history window, focus
// requests, the panel's report and commands, quitting, restarting, opening
// the log, a menu, the panel, the history window or a route, and the close
// behaviour and tray icon. One JSON object in, one out; the reply's first
// key is "ok", and refusals carry a "reason".
namespace vantrell {

json::Value host_chrome_command(const Host& host, const json::Value& request);

}  // namespace vantrell
