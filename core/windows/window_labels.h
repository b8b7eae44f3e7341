#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/windows/window_entry.h"

// Which enumerated windows a user recognises as program windows, and the
// texts under which a listed window appears in menus.
namespace vantrell {

// `tool_window` and `no_activate` are the WS_EX_TOOLWINDOW and
// WS_EX_NOACTIVATE bits; `process_name` is the executable's file name
// without extension.
bool is_listable_window(bool is_foreground, bool visible, bool tool_window, bool no_activate,
                        std::string_view class_name, std::string_view title, std::string_view process_name);

// The state marks ("【前台】【置顶】【最小化】【最大化】" as they apply)
// followed by the display title.
std::string window_menu_label(const WindowEntry& entry);
// "【前台】" for the foreground window, the process name, a blank and the
// display title.
std::string window_group_label(const WindowEntry& entry);
// Explorer folder windows show the last component of the folder path their
// title holds; any other window its title.
std::string window_display_title(const WindowEntry& entry);
// The executable's file name, else the process name.
std::string window_exe_label(const WindowEntry& entry);
// {"windowHandle": <handle as a signed number>}.
json::Value window_handle_param(const WindowEntry& entry);
// Exactly "explorer", ASCII case ignored.
bool is_explorer_process_name(std::string_view name);

}  // namespace vantrell
