#include "core/menus/menu_child_loading.h"

#include "core/menus/menu_add_items.h"
#include "core/menus/menu_file_actions.h"
#include "core/menus/menu_file_root.h"
#include "core/menus/menu_folder_entries.h"
#include "core/menus/menu_list_items.h"
#include "core/menus/menu_path_items.h"
#include "core/menus/menu_reopen_items.h"
#include "core/menus/menu_window_items.h"

namespace vantrell {

namespace {

MenuNodeList of_nodes(std::vector<MenuNode> nodes) { return MenuNodeList{std::move(nodes), {}}; }

std::vector<MenuNode> path_items(const MenuServices& services, const std::vector<std::string>& paths,
                                 bool show_extension) {
  std::vector<MenuNode> nodes;
  nodes.reserve(paths.size());
  for (const auto& path : paths) nodes.push_back(path_menu_node(services, path, show_extension));
  return nodes;
}

std::vector<MenuNode> window_list_items(const MenuServices& services, const MenuChildSource& source,
                                        const MenuContext& context) {
  std::vector<MenuNode> nodes;
  if (!services.windows) return nodes;
  auto& windows = *services.windows;
  if (!source.window_handles.empty()) {
    for (std::int64_t handle : source.window_handles) {
      if (auto window = windows.describe(handle)) nodes.push_back(window_menu_node(windows, *window));
    }
    return nodes;
  }
  for (const auto& entry : windows.list(static_cast<std::int64_t>(context.excluded_window),
                                        context.menu_settings.grouping)) {
    if (entry.empty()) continue;
    nodes.push_back(entry.size() == 1 ? window_menu_node(windows, entry.front())
                                      : window_group_menu_node(windows, entry));
  }
  return nodes;
}

}  // namespace

MenuNodeList load_child_source(const MenuServices& services, const MenuChildSource& source,
                               const MenuLoadRequest& request) {
  const MenuContext& context = request.context;
  const bool show_extension = context.file_menu_settings.show_extension;
  switch (source.kind) {
    case MenuSourceKind::FolderEntries:
      return of_nodes(folder_entry_menu_nodes(services, source.path, context.file_menu_settings));
    case MenuSourceKind::Drives:
      return of_nodes(path_items(services, menu_drive_roots(services), show_extension));
    case MenuSourceKind::RecentFiles:
      return of_nodes(path_items(services, services.recent_files ? services.recent_files() : std::vector<std::string>{},
                                 show_extension));
    case MenuSourceKind::OpenedFolders: {
      std::vector<MenuNode> nodes;
      for (const auto& folder : context.opened_folders) {
        nodes.push_back(opened_folder_menu_items(services, folder, show_extension));
      }
      if (!nodes.empty()) nodes.push_back(menu_separator_node());
      nodes.push_back(reopen_root_menu_node(services, context.reopen_paths));
      return of_nodes(std::move(nodes));
    }
    case MenuSourceKind::AddOpenedFolderChoices:
      return of_nodes(add_opened_folder_choices(services, context.opened_folders, request.custom_paths));
    case MenuSourceKind::WindowActions:
      return of_nodes(window_action_menu(services, source.window_handle));
    case MenuSourceKind::WindowList:
      return of_nodes(window_list_items(services, source, context));
    case MenuSourceKind::FavoriteAddActions:
      return of_nodes(favorite_add_actions(request.payload));
    case MenuSourceKind::OpenTabs:
    case MenuSourceKind::OpenTabList:
      return of_nodes(open_tab_menu_nodes(source));
    case MenuSourceKind::FileActions:
      return file_item_menu(services, source.path, {}, 0);
    case MenuSourceKind::WindowProcessActions:
      return of_nodes(window_process_menu(services, source.window_handle));
    case MenuSourceKind::Empty:
      return {};
    case MenuSourceKind::BookmarkFolder: {
      std::vector<MenuNode> nodes;
      for (const auto& bookmark : source.bookmarks) nodes.push_back(bookmark_menu_node(services, bookmark));
      return of_nodes(std::move(nodes));
    }
    case MenuSourceKind::ReopenHistory:
      return of_nodes(
          reopen_history_menu_nodes(services, context.reopen_paths, context.reopen_versions, context.reopen_undo));
    case MenuSourceKind::FileMenuRoot:
      return file_menu_root_nodes(services, request);
    case MenuSourceKind::TextActions:
      return text_action_menu_nodes(services, context.text_actions);
    case MenuSourceKind::PathList:
      return of_nodes(path_items(services, source.paths, show_extension));
  }
  return {};
}

}  // namespace vantrell
