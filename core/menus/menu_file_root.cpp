#include "core/menus/menu_file_root.h"

#include <string>

#include "core/base/text.h"
#include "core/menus/custom_paths.h"
#include "core/menus/menu_path_items.h"

namespace vantrell {

MenuNode file_menu_add_dir_node() {
  MenuNode node = menu_command_node_with_icon("添加目录…", "file-add-dir", json::Object{}, "fa:Light_FolderPlus");
  node.description = "选择文件夹写入文件菜单自定义列表（与收藏无关）";
  node.keep_open_on_invoke = true;
  return node;
}

MenuNode file_menu_add_opened_root_node() {
  MenuNode node = menu_folder_node("添加已打开的文件夹…", "file-add-opened-root", json::Object{}, "fa:Light_Folders",
                                   MenuChildSource::of(MenuSourceKind::AddOpenedFolderChoices));
  node.description = "从当前资源管理器窗口挑选目录加入自定义列表";
  return node;
}

MenuNodeList file_menu_root_nodes(const MenuServices& services, const MenuLoadRequest& request) {
  const MenuContext& context = request.context;
  const bool show_extension = context.file_menu_settings.show_extension;
  MenuNodeList list;
  auto& nodes = list.nodes;
  nodes.push_back(file_menu_add_dir_node());
  nodes.push_back(file_menu_add_opened_root_node());
  if (context.clipboard_path && !context.clipboard_path->empty()) {
    nodes.push_back(clipboard_path_add_menu_node(*context.clipboard_path));
  }
  nodes.push_back(menu_separator_node());

  if (context.file_menu_settings.expand_opened_folder) {
    for (const auto& folder : context.opened_folders) {
      nodes.push_back(opened_folder_menu_items(services, folder, show_extension));
    }
    if (!context.opened_folders.empty()) nodes.push_back(menu_separator_node());
  } else {
    nodes.push_back(menu_folder_node("打开的文件夹", "opened-folder", json::Object{}, "fa:Light_FolderOpen",
                                     MenuChildSource::of(MenuSourceKind::OpenedFolders)));
  }

  bool listed = false;
  for (const auto& entry : custom_path_entries(context_custom_lines(context))) {
    if (!entry) {
      nodes.push_back(menu_separator_node());
      continue;
    }
    listed = true;
    MenuNode node = path_menu_node(services, *entry, show_extension);
    node.role = "file";
    if (!node.payload.is_object()) node.payload = json::Object{};
    node.payload.as_object()->insert_or_assign("path", *entry);
    nodes.push_back(std::move(node));
  }
  std::string_view extra = context.extra_paths;
  while (true) {
    const std::size_t cut = extra.find(';');
    const std::string_view piece = text::trim(extra.substr(0, cut));
    if (!piece.empty()) {
      listed = true;
      nodes.push_back(path_menu_node(services, piece, show_extension));
    }
    if (cut == std::string_view::npos) break;
    extra.remove_prefix(cut + 1);
  }
  if (listed) nodes.push_back(menu_separator_node());

  const auto drives = menu_drive_roots(services);
  for (const auto& drive : drives) nodes.push_back(path_menu_node(services, drive, show_extension));
  if (!drives.empty()) nodes.push_back(menu_separator_node());
  nodes.push_back(recent_files_menu_node(services));
  nodes.push_back(menu_separator_node());
  nodes.push_back(settings_menu_node("menu_file"));
  return list;
}

}  // namespace vantrell
