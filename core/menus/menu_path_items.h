#pragma once

#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/menus/menu_context.h"
#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"

// Menu items that stand for paths: a file or folder, a shell place, a folder
// open in Explorer, the recent-files group and the clipboard's path. A path
// that cannot be probed in time still gets an item; the probes bound how long
// one item can take.
namespace vantrell {

// The last non-empty component (split at "\" and "/"), else the whole path.
std::string last_path_component(std::string_view path);

MenuNode path_menu_node(const MenuServices& services, std::string_view path, bool show_extension);
MenuNode existing_path_menu_node(const MenuServices& services, std::string_view path, bool is_directory,
                                 std::string title, std::string icon, bool hidden);
MenuNode shell_path_menu_node(const MenuServices& services, std::string_view path, std::string role,
                              json::Value payload);
MenuNode opened_folder_menu_items(const MenuServices& services, const OpenedExplorerFolder& folder,
                                  bool show_extension);
MenuNode recent_files_menu_node(const MenuServices& services);
MenuNode clipboard_path_add_menu_node(std::string_view path);

// {"path", "windowHandle"} of a folder open in Explorer.
json::Value opened_folder_payload(const OpenedExplorerFolder& folder);

// Display name and icon spec of a path, and whether it is hidden.
std::string menu_path_display_name(const MenuServices& services, std::string_view path, bool show_extension);
std::string menu_path_icon_spec(const MenuServices& services, std::string_view path);
bool menu_path_hidden(const MenuServices& services, std::string_view path);

}  // namespace vantrell
