#include "core/menus/menu_favorite_items.h"

#include "core/base/text.h"
#include "core/menus/menu_list_items.h"
#include "core/menus/menu_path_items.h"
#include "core/menus/menu_reopen_items.h"
#include "core/model/favor_text_forms.h"
#include "core/records/tovrask_action_data.h"
#include "core/records/tovrask_action_run_uri.h"

namespace vantrell {

namespace {

std::string favorite_icon(const MenuServices& services, const FavorRecord& favorite, const MenuContext& context) {
  if (!services.fs) return favorite.icon;
  return favor_item_icon(favorite, context.user_icons, *services.fs);
}

std::string link_icon(const MenuServices& services, const FavorRecord& favorite, std::string_view url) {
  if (!text::is_blank(favorite.icon)) return favorite.icon;
  const std::size_t scheme_end = url.find("://");
  if (scheme_end != std::string_view::npos && scheme_end > 0 && scheme_end + 3 < url.size()) {
    std::string_view rest = url.substr(scheme_end + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const std::string_view host = text::trim(rest);
    if (!host.empty()) return services.remote_icon_base + "/favicon/get/" + std::string(host);
  }
  return "fa:Light_Link";
}

const FavorRecord* favorite_by_id(const std::vector<FavorRecord>& favorites, std::string_view id) {
  for (const auto& favorite : favorites) {
    if (favorite.id == id) return &favorite;
  }
  return nullptr;
}

std::optional<MenuNode> builtin_menu_item(const MenuServices& services, const FavorRecord& favorite,
                                          const MenuContext& context) {
  auto data = parse_tovrask_action_data(text::or_empty(favorite.body_text));
  if (!data || !check_action_id(data->id)) return std::nullopt;
  const std::string template_id = data->template_id ? *data->template_id
                                  : data->shared_action_id ? *data->shared_action_id
                                                           : data->id;
  const bool named = !text::is_blank(favorite.name);
  auto titled = [&](MenuNode node, std::string fallback) {
    node.title = named ? favorite.name : std::move(fallback);
    return node;
  };
  switch (builtin_template_kind(template_id, !favorite.execute_param.empty())) {
    case 0:
      return window_management_menu_node(services);
    case 1: {
      MenuNode node = bookmarks_root_menu_node(services, context.bookmarks);
      if (named) node.title = favorite.name;
      return node;
    }
    case 2: {
      MenuNode node = menu_folder_node("", "file", json_object1("root", true), menu_remote_icon(services, "file-menu.svg"),
                                       MenuChildSource::of(MenuSourceKind::FileMenuRoot));
      node.has_context_menu = true;
      return titled(std::move(node), "文件菜单");
    }
    case 3: {
      MenuNode node = reopen_root_menu_node(services, context.reopen_paths);
      if (named) node.title = favorite.name;
      return node;
    }
    case 4: {
      MenuNode node = menu_folder_node("", "text", json_object1("root", true), "fa:Light_Text",
                                       MenuChildSource::of(MenuSourceKind::TextActions));
      node.has_context_menu = true;
      return titled(std::move(node), "文本替换");
    }
    case 5:
      return favorite_add_selected_menu_node(json_object1("favorId", favorite.parent_id.value_or("")));
    default:
      return std::nullopt;
  }
}

void add_child_items(const MenuServices& services, const FavoriteChildrenMap& children, const FavorRecord& child,
                     std::vector<MenuNode>& items, std::vector<MenuNode>& node_table, const MenuContext& context) {
  if (child.is_folder) {
    auto sub = favorite_subtree_menu_nodes(services, children, child.id, node_table, context);
    std::vector<std::string> ids;
    for (auto& node : sub) {
      ids.push_back(node.id);
      node_table.push_back(std::move(node));
    }
    items.push_back(favorite_folder_menu_node(services, child, std::move(ids), context));
    return;
  }
  for (auto& node : favorite_item_menu_nodes(services, child, context)) items.push_back(std::move(node));
}

}  // namespace

FavoriteChildrenMap favorite_children_map(const std::vector<FavorRecord>& favorites) {
  FavoriteChildrenMap map;
  for (const auto& favorite : favorites) map[favorite.parent_id].push_back(&favorite);
  return map;
}

MenuNode favorite_menu_node(const MenuServices& services, const FavorRecord& favorite, const MenuContext& context) {
  MenuNode node = menu_command_node_with_icon(favor_item_preview_text(favorite), "favor",
                                              json_object1("favorId", favorite.id),
                                              favorite_icon(services, favorite, context));
  node.description = favor_item_display_text(favorite);
  node.has_context_menu = true;
  return node;
}

MenuNode favorite_folder_menu_node(const MenuServices& services, const FavorRecord& favorite,
                                   std::vector<std::string> child_ids, const MenuContext& context) {
  MenuNode node = new_menu_node();
  node.kind = "Folder";
  node.title = favor_item_preview_text(favorite);
  node.description = favor_item_display_text(favorite);
  node.icon = favorite_icon(services, favorite, context);
  node.invoke_mode = "None";
  node.keep_open_on_invoke = true;
  node.has_children = !child_ids.empty();
  node.has_context_menu = true;
  node.role = "favor-folder";
  node.payload = json_object1("favorId", favorite.id);
  node.children = std::move(child_ids);
  return node;
}

std::vector<MenuNode> favorite_item_menu_nodes(const MenuServices& services, const FavorRecord& favorite,
                                               const MenuContext& context) {
  const bool show_extension = context.file_menu_settings.show_extension;
  std::vector<MenuNode> nodes;
  switch (favorite.kind) {
    case ClipKind::FileClipItem:
      if (!favorite.file_paths.empty()) {
        for (const auto& path : favorite.file_paths) nodes.push_back(path_menu_node(services, path, show_extension));
        return nodes;
      }
      if (favorite.body_text && !text::is_blank(*favorite.body_text)) {
        nodes.push_back(path_menu_node(services, text::trim(*favorite.body_text), show_extension));
        return nodes;
      }
      break;
    case ClipKind::LinkClipItem: {
      const std::string url = favorite.body_text.value_or("");
      const std::string title = favor_item_preview_text(favorite);
      json::Object payload;
      payload.push_back("favorId", favorite.id);
      payload.push_back("url", url);
      payload.push_back("title", title);
      MenuNode node =
          menu_command_node_with_icon(title, "favor-link", std::move(payload), link_icon(services, favorite, url));
      node.description = url;
      node.has_context_menu = true;
      nodes.push_back(std::move(node));
      return nodes;
    }
    case ClipKind::ActionClipItem:
      if (auto node = builtin_menu_item(services, favorite, context)) {
        nodes.push_back(std::move(*node));
        return nodes;
      }
      break;
    default:
      break;
  }
  nodes.push_back(favorite_menu_node(services, favorite, context));
  return nodes;
}

std::vector<MenuNode> favorite_subtree_menu_nodes(const MenuServices& services, const FavoriteChildrenMap& children,
                                                  const std::optional<std::string>& parent_id,
                                                  std::vector<MenuNode>& node_table, const MenuContext& context) {
  std::vector<MenuNode> items;
  auto it = children.find(parent_id);
  if (it == children.end()) return items;
  for (const FavorRecord* child : it->second) add_child_items(services, children, *child, items, node_table, context);
  return items;
}

MenuNodeList favorite_group_menu_nodes(const MenuServices& services, const std::vector<FavorRecord>& favorites,
                                       const std::string& group_id, const MenuContext& context) {
  const FavoriteChildrenMap children = favorite_children_map(favorites);
  MenuNodeList list;
  const FavorRecord* group = favorite_by_id(favorites, group_id);
  if (group != nullptr && !group->children.empty()) {
    for (const auto& child_id : group->children) {
      if (const FavorRecord* child = favorite_by_id(favorites, child_id)) {
        add_child_items(services, children, *child, list.nodes, list.extra, context);
      }
    }
  } else {
    list.nodes = favorite_subtree_menu_nodes(services, children, group_id, list.extra, context);
  }
  return list;
}

MenuNode window_management_menu_node(const MenuServices& services) {
  json::Object payload;
  payload.push_back("windowHandle", services.windows ? services.windows->foreground() : 0);
  payload.push_back("root", true);
  MenuNode node = menu_folder_node("窗口管理", "window", std::move(payload), "fa:Light_WindowRestore",
                                   MenuChildSource::window_list({}));
  node.has_context_menu = true;
  return node;
}

MenuNode favorite_add_selected_menu_node(json::Value payload) {
  MenuNode node = menu_folder_node("添加选中", "favor-add", std::move(payload), "fa:Light_PlusCircle",
                                   MenuChildSource::of(MenuSourceKind::FavoriteAddActions));
  node.description = "剪贴板或已打开的页面";
  node.has_context_menu = true;
  return node;
}

}  // namespace vantrell
