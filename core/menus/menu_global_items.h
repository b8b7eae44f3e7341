#pragma once

#include "core/menus/menu_context.h"
#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"
#include "core/records/favor_record.h"

// The top level of the global super menu: add-selected, the windows (or the
// file-dialog block over a standard dialog), the bookmarks, the favourite
// group that fits the foreground program and the settings entry.
namespace vantrell {

// The first folder with children, else the first folder, else none.
const FavorRecord* default_favorite_folder(const std::vector<FavorRecord>& favorites);

MenuNodeList global_menu_nodes(const MenuServices& services, const MenuContext& context);

}  // namespace vantrell
