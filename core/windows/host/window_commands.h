#pragma once

#include <string_view>

#include "core/host/host.h"
#include "core/json/json_value.h"

// The small window commands the pages of the host windows send (hide, pin,
// fold, move, layer reports, capture pause), each answered with the state
// object of the window its label names, and the window-move flag with its
// watcher.
namespace vantrell {

// "panel" is the panel; "main", "app" and "settings" the main window (ASCII
// case ignored); any other label the history window. Unknown commands change
// nothing.
json::Value host_window_command(const Host& host, std::string_view command, bool value, std::string_view label);

// {"host": "clipboard", "isPinned", "isCollapsed", "isMonitorPaused",
// "closeBehavior", "showTrayIcon", "isClipboardEditing", "escapeToken",
// "panelVisible"}.
json::Value clipboard_host_state(const Host& host);
// {"host": "panel", "isPinned", "isCollapsed", "isMonitorPaused",
// "panelVisible"}.
json::Value panel_host_state(const Host& host);

// Marks the history window as moving and watches the mouse button: the
// flag clears when the button comes up after being down, after 250 ms
// without it going down, or after 30 s; a newer move takes over.
void begin_window_move(const Host& host, bool queue_end_event);
void end_window_move(const Host& host);

}  // namespace vantrell
