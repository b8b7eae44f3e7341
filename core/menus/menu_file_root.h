#pragma once

#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"
#include "core/menus/menu_snapshot.h"

// The root level of the file menu: the two add commands, the clipboard's
// path, the folders open in Explorer, the custom list, the drives, the
// recent files and the settings entry.
namespace vantrell {

MenuNode file_menu_add_dir_node();
MenuNode file_menu_add_opened_root_node();
MenuNodeList file_menu_root_nodes(const MenuServices& services, const MenuLoadRequest& request);

}  // namespace vantrell
