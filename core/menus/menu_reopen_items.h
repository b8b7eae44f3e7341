#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"

// The reopen history in the menus: the root folder named after the newest
// folder, and the history list with its undo and management commands. No
// path is probed on disk.
namespace vantrell {

std::string reopen_display_name(const MenuServices& services, std::string_view path);
MenuNode reopen_root_menu_node(const MenuServices& services, const std::vector<std::string>& paths);
MenuNode reopen_entry_menu_node(const MenuServices& services, std::string_view path);
std::vector<MenuNode> reopen_entry_menu_nodes(const MenuServices& services, const std::vector<std::string>& paths);
std::vector<MenuNode> reopen_history_menu_nodes(const MenuServices& services, const std::vector<std::string>& paths,
                                                const std::map<std::string, std::int64_t>& versions,
                                                const std::optional<json::Value>& undo);

}  // namespace vantrell
