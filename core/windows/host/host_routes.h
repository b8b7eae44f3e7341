#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/host/host.h"

// Which window serves a route and where it picks the route up: the main
// window serves the management, documentation and settings pages; every
// other route opens in the history window. A window takes its pending route
// when it comes up; a newer route replaces one not yet taken.
namespace vantrell {

// The route's path (before the first "?" or "#"), ASCII lower-cased, is
// "/main", "/docs", "/settings" or starts with one of them and "/".
bool is_main_window_route(std::string_view route);

// The trimmed route's path is empty or "/clipboard" ignoring ASCII case.
bool is_clipboard_route(std::string_view route);

// Removes and answers the window's pending route.
std::optional<std::string> take_pending_route(const Host& host, std::string_view label);

// Records the main window's route as given and asks the UI to show it.
void set_main_route(const Host& host, std::string_view route);

// Opens a route in the window that serves it; an empty route is
// "/clipboard".
void navigate_main_window(const Host& host, std::string_view route);

// Opens a settings page in the main window and announces it ("navigate").
void navigate_host_route(const Host& host, std::string_view page);

}  // namespace vantrell
