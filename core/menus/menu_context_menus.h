#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/json_value.h"
#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"

// The context menu of a node, chosen by its role (letter case counts) and
// read from its payload. It never fails and never touches the session.
namespace vantrell {

MenuNodeList build_node_context_menu(const MenuServices& services, const std::optional<std::string>& role,
                                     const json::Value& payload, const std::vector<std::string>& custom_paths,
                                     std::int64_t target_window, const std::optional<std::string>& clipboard_path);
std::vector<MenuNode> build_bookmark_context_menu(const json::Value& payload);
std::vector<MenuNode> build_text_action_context_menu(const json::Value& payload);
std::vector<MenuNode> file_menu_root_context_menu(const std::optional<std::string>& clipboard_path);

}  // namespace vantrell
