#pragma once

#include <string>
#include <vector>

#include "core/json/json_value.h"
#include "core/menus/menu_context.h"
#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"

// The "add" lists: new favourites from the clipboard, the browser's open
// pages, the current address, chosen folders or files; and the folders open
// in Explorer offered for the file menu's custom list.
namespace vantrell {

// {"parentId": V, "favorId": V}, V from the input's parentId, else favorId,
// else null.
json::Value favorite_target_payload(const json::Value& input);

std::vector<MenuNode> favorite_add_actions(const json::Value& folder_payload);
std::vector<MenuNode> favorite_add_menu(const json::Value& input, bool with_delete, bool with_settings);
std::vector<MenuNode> open_tab_menu_nodes(const MenuChildSource& source);
std::vector<MenuNode> add_opened_folder_choices(const MenuServices& services,
                                                const std::vector<OpenedExplorerFolder>& folders,
                                                const std::vector<std::string>& custom_paths);

}  // namespace vantrell
