#include "core/menus/menu_node.h"

#include <utility>

#include "core/base/uuid.h"

namespace vantrell {

MenuChildSource MenuChildSource::of(MenuSourceKind kind) {
  MenuChildSource source;
  source.kind = kind;
  return source;
}

MenuChildSource MenuChildSource::folder_entries(std::string path) {
  auto source = of(MenuSourceKind::FolderEntries);
  source.path = std::move(path);
  return source;
}

MenuChildSource MenuChildSource::window_actions(std::int64_t handle) {
  auto source = of(MenuSourceKind::WindowActions);
  source.window_handle = handle;
  return source;
}

MenuChildSource MenuChildSource::window_process_actions(std::int64_t handle) {
  auto source = of(MenuSourceKind::WindowProcessActions);
  source.window_handle = handle;
  return source;
}

MenuChildSource MenuChildSource::window_list(std::vector<std::int64_t> handles) {
  auto source = of(MenuSourceKind::WindowList);
  source.window_handles = std::move(handles);
  return source;
}

MenuChildSource MenuChildSource::file_actions(std::string path) {
  auto source = of(MenuSourceKind::FileActions);
  source.path = std::move(path);
  return source;
}

MenuChildSource MenuChildSource::bookmark_folder(std::vector<BookmarkNode> nodes) {
  auto source = of(MenuSourceKind::BookmarkFolder);
  source.bookmarks = std::move(nodes);
  return source;
}

MenuChildSource MenuChildSource::path_list(std::vector<std::string> paths) {
  auto source = of(MenuSourceKind::PathList);
  source.paths = std::move(paths);
  return source;
}

MenuChildSource MenuChildSource::open_tab_list(std::vector<MenuOpenTab> tabs, std::optional<std::string> message,
                                               json::Value base_payload) {
  auto source = of(MenuSourceKind::OpenTabList);
  source.tabs = std::move(tabs);
  source.message = std::move(message);
  source.base_payload = std::move(base_payload);
  return source;
}

bool is_slow_child_source(MenuSourceKind kind) {
  switch (kind) {
    case MenuSourceKind::FolderEntries:
    case MenuSourceKind::Drives:
    case MenuSourceKind::RecentFiles:
    case MenuSourceKind::WindowActions:
    case MenuSourceKind::WindowList:
    case MenuSourceKind::WindowProcessActions:
    case MenuSourceKind::PathList:
      return true;
    default:
      return false;
  }
}

json::Value menu_node_json(const MenuNode& node) {
  json::Object out;
  out.reserve(15);
  out.push_back("id", node.id);
  out.push_back("kind", node.kind);
  out.push_back("title", node.title);
  out.push_back("description", node.description);
  out.push_back("icon", node.icon);
  out.push_back("isEnabled", node.is_enabled);
  out.push_back("invokeMode", node.invoke_mode);
  out.push_back("keepOpenOnInvoke", node.keep_open_on_invoke);
  out.push_back("hasChildren", node.has_children);
  out.push_back("hasContextMenu", node.has_context_menu);
  out.push_back("role", node.role ? json::Value(*node.role) : json::Value());
  out.push_back("payload", node.payload);
  if (node.is_checked) out.push_back("check", json_object1("isChecked", *node.is_checked));
  if (node.value) {
    // Value(double) writes null for what is not finite.
    json::Object range;
    range.push_back("min", node.value->min);
    range.push_back("max", node.value->max);
    range.push_back("step", node.value->step);
    range.push_back("current", node.value->current);
    out.push_back("value", std::move(range));
  }
  if (node.visual) out.push_back("visual", *node.visual);
  return out;
}

MenuNode new_menu_node() {
  MenuNode node;
  node.id = new_uuid_v4_hex();
  return node;
}

MenuNode menu_command_node(std::string title, std::string role, json::Value payload) {
  MenuNode node = new_menu_node();
  node.title = std::move(title);
  node.role = std::move(role);
  node.payload = std::move(payload);
  return node;
}

MenuNode menu_command_node_with_icon(std::string title, std::string role, json::Value payload, std::string icon) {
  MenuNode node = menu_command_node(std::move(title), std::move(role), std::move(payload));
  node.icon = std::move(icon);
  return node;
}

MenuNode menu_separator_node() {
  MenuNode node = new_menu_node();
  node.kind = "Separator";
  node.invoke_mode = "None";
  node.is_enabled = false;
  return node;
}

MenuNode menu_folder_node(std::string title, std::string role, json::Value payload, std::string icon,
                          MenuChildSource source) {
  MenuNode node = new_menu_node();
  node.kind = "Folder";
  node.title = std::move(title);
  node.role = std::move(role);
  node.payload = std::move(payload);
  node.icon = std::move(icon);
  node.invoke_mode = "None";
  node.keep_open_on_invoke = true;
  node.has_children = true;
  node.child_source = std::move(source);
  return node;
}

MenuNode settings_menu_node(std::string_view page) {
  std::string title = "设置";
  if (page == "menu" || page == "menu_global" || page == "menu_window") {
    title = "全局菜单设置";
  } else if (page == "menu_file") {
    title = "文件菜单设置";
  } else if (page == "textAction" || page == "textaction") {
    title = "文本操作设置";
  }
  return menu_command_node_with_icon(std::move(title), "setting", json_object1("page", std::string(page)),
                                     "fa:Light_Cog");
}

json::Value json_object1(std::string key, json::Value value) {
  json::Object object;
  object.push_back(std::move(key), std::move(value));
  return object;
}

}  // namespace vantrell
