#include "core/menus/menu_global_items.h"

#include "core/base/text.h"
#include "core/menus/menu_favorite_items.h"
#include "core/menus/menu_list_items.h"
#include "core/menus/menu_path_items.h"
#include "core/menus/menu_window_items.h"

namespace vantrell {

namespace {

const FavorRecord* favorite_by_id(const std::vector<FavorRecord>& favorites, std::string_view id) {
  if (text::is_blank(id)) return nullptr;
  for (const auto& favorite : favorites) {
    if (favorite.id == id) return &favorite;
  }
  return nullptr;
}

void append(MenuNodeList& into, MenuNodeList from) {
  for (auto& node : from.nodes) into.nodes.push_back(std::move(node));
  for (auto& node : from.extra) into.extra.push_back(std::move(node));
}

}  // namespace

const FavorRecord* default_favorite_folder(const std::vector<FavorRecord>& favorites) {
  const FavorRecord* first_folder = nullptr;
  for (const auto& favorite : favorites) {
    if (!favorite.is_folder) continue;
    if (first_folder == nullptr) first_folder = &favorite;
    if (!favorite.children.empty()) return &favorite;
    for (const auto& other : favorites) {
      if (other.parent_id == favorite.id) return &favorite;
    }
  }
  return first_folder;
}

MenuNodeList global_menu_nodes(const MenuServices& services, const MenuContext& context) {
  const auto& settings = context.menu_settings;
  const auto& favorites = context.favorites;
  const FavorRecord* group = nullptr;
  if (!context.matching_bindings.empty()) {
    group = favorite_by_id(favorites, context.matching_bindings.front().folder_id);
    if (group == nullptr) group = default_favorite_folder(favorites);
  }
  if (group == nullptr) {
    group = favorite_by_id(favorites, context.default_favorite_folder_id);
    if (group == nullptr) group = default_favorite_folder(favorites);
  }

  MenuNodeList list;
  auto& nodes = list.nodes;
  if (context.foreground_class_name != "#32770") {
    if (settings.show_adder_menu_item) {
      nodes.push_back(favorite_add_selected_menu_node(
          json_object1("parentId", group != nullptr ? json::Value(group->id) : json::Value())));
    }
    if (settings.show_window_menu_item) {
      if (settings.expand_window_menu) {
        for (auto& node : window_list_menu_nodes(services, context, false)) nodes.push_back(std::move(node));
      } else {
        nodes.push_back(window_management_menu_node(services));
      }
    }
  } else {
    MenuNode opened = menu_folder_node("打开的文件夹", "opened-folder", json::Object{}, "fa:Light_FolderOpen",
                                       MenuChildSource::of(MenuSourceKind::OpenedFolders));
    if (!context.opened_folders.empty() && !context.opened_folders.front().path.empty()) {
      opened.description = context.opened_folders.front().path;
    } else if (!context.reopen_paths.empty()) {
      opened.description = context.reopen_paths.front();
    }
    nodes.push_back(std::move(opened));
    nodes.push_back(recent_files_menu_node(services));
  }
  if (settings.show_book_marks_menu) nodes.push_back(bookmarks_root_menu_node(services, context.bookmarks));

  if (group != nullptr) {
    if (context.matching_bindings.size() <= 1) {
      append(list, favorite_group_menu_nodes(services, favorites, group->id, context));
    } else {
      for (const auto& binding : context.matching_bindings) {
        const FavorRecord* folder = favorite_by_id(favorites, binding.folder_id);
        if (folder == nullptr) folder = default_favorite_folder(favorites);
        if (folder == nullptr) continue;
        if (!folder->is_folder) {
          for (auto& node : favorite_item_menu_nodes(services, *folder, context)) nodes.push_back(std::move(node));
          continue;
        }
        MenuNodeList items = favorite_group_menu_nodes(services, favorites, folder->id, context);
        if (binding.expand_inline) {
          append(list, std::move(items));
          continue;
        }
        std::vector<std::string> ids;
        for (auto& node : items.nodes) {
          ids.push_back(node.id);
          list.extra.push_back(std::move(node));
        }
        for (auto& node : items.extra) list.extra.push_back(std::move(node));
        nodes.push_back(favorite_folder_menu_node(services, *folder, std::move(ids), context));
      }
    }
  }
  if (settings.show_setting_item) {
    nodes.push_back(menu_separator_node());
    nodes.push_back(settings_menu_node("menu_global"));
  }
  return list;
}

}  // namespace vantrell
