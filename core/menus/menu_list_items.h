#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json/json_value.h"
#include "core/menus/bookmarks.h"
#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"

// Text actions (grouped into static folders) and browser bookmarks as menu
// items.
namespace vantrell {

MenuNode text_action_menu_node(const MenuServices& services, std::size_t position, const json::Value& action);
MenuNode text_action_group_menu_node(const MenuServices& services, const std::string& name,
                                     const std::vector<std::pair<std::size_t, const json::Value*>>& members,
                                     std::vector<MenuNode>& node_table);
MenuNodeList text_action_menu_nodes(const MenuServices& services, const std::vector<json::Value>& actions);

MenuNode bookmark_menu_node(const MenuServices& services, const BookmarkNode& bookmark);
MenuNode bookmarks_root_menu_node(const MenuServices& services, const std::optional<BookmarkNode>& tree);

}  // namespace vantrell
