#pragma once

#include <cstdint>
#include <string_view>

#include "core/json/json_value.h"
#include "core/menus/menu_context.h"
#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"

// The window menus: one folder item per window (its children are the window's
// action menu), a folder per program when windows are grouped, the action
// menu itself and the information and process entries of a window's context
// menu. The window facts come from the window catalogue.
namespace vantrell {

json::Value window_menu_payload(std::int64_t handle);

MenuNode window_menu_node(MenuWindowCatalogue& windows, const MenuWindowFacts& window);
MenuNode window_group_menu_node(MenuWindowCatalogue& windows, const MenuWindowGroup& group);
// The whole window menu: of the target window (`for_target`, ends with the
// settings item) or of all windows.
std::vector<MenuNode> window_list_menu_nodes(const MenuServices& services, const MenuContext& context,
                                             bool for_target);

MenuNode window_check_item(std::string title, std::string role, std::int64_t handle, bool checked);
// The children of a WindowActions source.
std::vector<MenuNode> window_action_menu(const MenuServices& services, std::int64_t handle);
// The process menu of a window; empty when it cannot be described.
std::vector<MenuNode> window_process_menu(const MenuServices& services, std::int64_t handle);

// The information rows and program actions of one window.
std::vector<MenuNode> build_window_entries(MenuWindowCatalogue& windows, const MenuWindowFacts& window);
std::vector<MenuNode> window_entries_for_handle(const MenuServices& services, std::int64_t handle);

// Contains a hyphen and a run of 36 hex digits and hyphens.
bool class_name_looks_generated(std::string_view class_name);

}  // namespace vantrell
