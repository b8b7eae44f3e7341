#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"

// The action menu of one file or folder: locate, copy, cut, the path forms,
// the file menu's custom list, opening in the program behind the menu,
// properties, moving and deleting. Shell places get a short menu.
namespace vantrell {

// Same length and same bytes after ASCII folding; no trimming.
bool in_custom_list(const std::vector<std::string>& custom_paths, std::string_view path);

MenuNodeList file_item_menu(const MenuServices& services, std::string_view path,
                            const std::vector<std::string>& custom_paths, std::int64_t target_window);
MenuNodeList file_action_items(const MenuServices& services, std::string_view path,
                               const std::vector<std::string>& custom_paths, std::int64_t target_window,
                               bool is_folder, bool is_file);

}  // namespace vantrell
