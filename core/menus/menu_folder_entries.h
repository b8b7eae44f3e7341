#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"
#include "core/records/global_settings_records.h"

// A folder's entries as menu items, filtered and sorted under the file-menu
// settings. A menu session keeps every node it hands out, so a listing stops
// after kMenuFolderEntryLimit kept entries (what was kept is still sorted);
// the cut is logged once per listing.
namespace vantrell {

inline constexpr std::size_t kMenuFolderEntryLimit = 10000;

// Whether a file name passes the file-menu pattern (trimmed; "" means "*").
// "*.ext" matches the extension; any other pattern is stripped of "*" and
// matched as one piece, ASCII letters folded.
bool menu_name_matches(std::string_view pattern, std::string_view name);

std::vector<MenuNode> folder_entry_menu_nodes(const MenuServices& services, std::string_view folder,
                                              const FileMenuSettings& settings);

}  // namespace vantrell
