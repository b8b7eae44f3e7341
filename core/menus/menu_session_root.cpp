#include "core/menus/menu_session_root.h"

#include "core/base/text.h"
#include "core/base/uuid.h"
#include "core/menus/menu_child_loading.h"
#include "core/menus/menu_global_items.h"
#include "core/menus/menu_list_items.h"
#include "core/menus/menu_path_items.h"
#include "core/menus/menu_reopen_items.h"
#include "core/menus/menu_window_items.h"
#include "core/menus/shell_places.h"

namespace vantrell {

namespace {

MenuNodeList of_nodes(std::vector<MenuNode> nodes) { return MenuNodeList{std::move(nodes), {}}; }

bool keeps_opened_folder(const MenuServices& services, const OpenedExplorerFolder& folder) {
  if (!folder.is_folder) return false;
  const std::string_view path = text::trim(folder.path);
  if (path.empty() || is_shell_namespace_path(path)) return false;
  return menu_probe_folder(services, path) != PathProbe::Missing;
}

MenuNodeList reopen_root_list(const MenuServices& services, const MenuContext& context) {
  std::vector<MenuNode> nodes;
  for (const auto& folder : context.opened_folders) {
    if (keeps_opened_folder(services, folder)) {
      nodes.push_back(opened_folder_menu_items(services, folder, context.file_menu_settings.show_extension));
    }
  }
  if (!nodes.empty()) nodes.push_back(menu_separator_node());
  for (auto& node :
       reopen_history_menu_nodes(services, context.reopen_paths, context.reopen_versions, context.reopen_undo)) {
    nodes.push_back(std::move(node));
  }
  return of_nodes(std::move(nodes));
}

}  // namespace

MenuNodeList menu_root_nodes(const MenuServices& services, std::string_view action, const MenuContext& context,
                             std::string& message) {
  message.clear();
  if (action == "file") {
    MenuLoadRequest request{context, context_custom_paths(context), json::Value(), {}};
    return load_child_source(services, MenuChildSource::of(MenuSourceKind::FileMenuRoot), request);
  }
  if (action == "text") return text_action_menu_nodes(services, context.text_actions);
  if (action == "window") return of_nodes(window_list_menu_nodes(services, context, true));
  if (action == "reopen") return reopen_root_list(services, context);
  if (action == "clipboard") return {};
  if (action == "bookmarks") {
    if (!context.bookmarks) {
      message = "暂时无法获取浏览器书签，请稍后重试；若持续失败再检查扩展连接与书签权限";
      return {};
    }
    std::vector<MenuNode> nodes;
    for (const auto& entry : context.bookmarks->children) nodes.push_back(bookmark_menu_node(services, entry));
    if (nodes.empty()) message = "书签为空";
    return of_nodes(std::move(nodes));
  }
  return global_menu_nodes(services, context);
}

json::Value build_menu_session_root(const MenuServices& services, MenuSnapshotTable& table, std::string_view action,
                                    json::Value style, const MenuContext& context) {
  MenuSnapshot snapshot;
  MenuNodeList list = menu_root_nodes(services, action, context, snapshot.message);
  for (auto& node : list.extra) {
    std::string id = node.id;
    snapshot.nodes.insert_or_assign(std::move(id), std::move(node));
  }
  for (auto& node : list.nodes) {
    snapshot.root_children.push_back(node.id);
    std::string id = node.id;
    snapshot.nodes.insert_or_assign(std::move(id), std::move(node));
  }
  json::Value root = menu_page_json(snapshot.nodes, snapshot.root_children, snapshot.message, false);
  snapshot.session_id = new_uuid_v4_hex();
  snapshot.action = std::string(action);
  snapshot.context = context;
  snapshot.custom_paths = context_custom_paths(context);
  snapshot.style = style;

  json::Object reply;
  reply.push_back("sessionId", snapshot.session_id);
  reply.push_back("action", std::string(action));
  reply.push_back("style", std::move(style));
  reply.push_back("root", std::move(root));
  reply.push_back("message", snapshot.message);
  std::string id = snapshot.session_id;
  table.insert_or_assign(std::move(id), std::move(snapshot));
  return reply;
}

}  // namespace vantrell
