#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/host/host.h"
#include "core/json/json_value.h"

// The preferences of the program's windows (what closing the main window
// does, the tray icon, the recently picked colours) and the main window's
// state object. Saves write the whole preferences file first and change the
// host state only after the write succeeded.
namespace vantrell {

std::string read_close_behavior(const Host& host);
bool read_show_tray_icon(const Host& host);
std::vector<std::string> read_recent_colors(const Host& host);

// Saves a new behaviour and/or tray flag (none keeps the current value);
// the writer's error text on failure, with the old values kept.
std::optional<std::string> save_window_preferences(const Host& host, std::optional<std::string> close_behavior,
                                                   std::optional<bool> show_tray_icon);

// Records a picked colour; a colour that is not one is ignored without a
// write.
std::optional<std::string> remember_recent_color(const Host& host, std::string_view color);

// {"host": "main", "isPinned", "isCollapsed", "isMonitorPaused", the pipe
// link status, "closeBehavior", "showTrayIcon"}.
json::Value main_host_state(const Host& host);

}  // namespace vantrell
