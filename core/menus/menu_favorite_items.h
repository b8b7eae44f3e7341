#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/menus/menu_context.h"
#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"
#include "core/records/favor_record.h"

// Favourites as menu items: plain items, one path item per file, links,
// favourites that stand for one of the built-in menus, and folders built with
// their whole subtree at once as static folders.
namespace vantrell {

// Favourites by their parent id (none: top level), in list order.
using FavoriteChildrenMap = std::map<std::optional<std::string>, std::vector<const FavorRecord*>>;
FavoriteChildrenMap favorite_children_map(const std::vector<FavorRecord>& favorites);

MenuNode favorite_menu_node(const MenuServices& services, const FavorRecord& favorite, const MenuContext& context);
MenuNode favorite_folder_menu_node(const MenuServices& services, const FavorRecord& favorite,
                                   std::vector<std::string> child_ids, const MenuContext& context);
std::vector<MenuNode> favorite_item_menu_nodes(const MenuServices& services, const FavorRecord& favorite,
                                               const MenuContext& context);
std::vector<MenuNode> favorite_subtree_menu_nodes(const MenuServices& services, const FavoriteChildrenMap& children,
                                                  const std::optional<std::string>& parent_id,
                                                  std::vector<MenuNode>& node_table, const MenuContext& context);
MenuNodeList favorite_group_menu_nodes(const MenuServices& services, const std::vector<FavorRecord>& favorites,
                                       const std::string& group_id, const MenuContext& context);

// The window-management folder of all windows.
MenuNode window_management_menu_node(const MenuServices& services);
// The add-selected folder with the given target payload.
MenuNode favorite_add_selected_menu_node(json::Value payload);

}  // namespace vantrell
