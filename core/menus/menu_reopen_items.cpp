#include "core/menus/menu_reopen_items.h"

#include "core/base/text.h"
#include "core/menus/menu_path_items.h"
#include "core/menus/shell_places.h"

namespace vantrell {

std::string reopen_display_name(const MenuServices& services, std::string_view path) {
  if (is_shell_namespace_path(path)) return menu_path_display_name(services, path, true);
  std::string_view stripped = path;
  while (!stripped.empty() && (stripped.back() == '\\' || stripped.back() == '/')) stripped.remove_suffix(1);
  if (stripped.empty()) return std::string(path);
  return last_path_component(stripped);
}

MenuNode reopen_root_menu_node(const MenuServices& services, const std::vector<std::string>& paths) {
  std::string first;
  bool found = false;
  for (const auto& path : paths) {
    const std::string_view trimmed = text::trim(path);
    if (!trimmed.empty()) {
      first = std::string(trimmed);
      found = true;
      break;
    }
  }
  std::string title = found ? "重开：" + reopen_display_name(services, first) : std::string("重开");
  MenuNode node = menu_folder_node(std::move(title), "reopen-root", json_object1("path", first),
                                   "fa:Light_ArrowAltToLeft", MenuChildSource::of(MenuSourceKind::ReopenHistory));
  node.has_context_menu = true;
  node.invoke_mode = found ? "InvokeAndExpand" : "Expand";
  return node;
}

MenuNode reopen_entry_menu_node(const MenuServices& services, std::string_view path) {
  if (is_shell_namespace_path(path)) {
    return shell_path_menu_node(services, path, "reopen", json_object1("path", std::string(path)));
  }
  MenuNode node = menu_command_node(last_path_component(path), "reopen", json_object1("path", std::string(path)));
  node.has_context_menu = true;
  return node;
}

std::vector<MenuNode> reopen_entry_menu_nodes(const MenuServices& services, const std::vector<std::string>& paths) {
  std::vector<MenuNode> nodes;
  for (const auto& path : paths) {
    if (text::trim(path).empty()) continue;
    nodes.push_back(reopen_entry_menu_node(services, path));
  }
  return nodes;
}

std::vector<MenuNode> reopen_history_menu_nodes(const MenuServices& services, const std::vector<std::string>& paths,
                                                const std::map<std::string, std::int64_t>& versions,
                                                const std::optional<json::Value>& undo) {
  std::vector<MenuNode> nodes = reopen_entry_menu_nodes(services, paths);
  if (!versions.empty()) {
    for (auto& node : nodes) {
      json::Object* payload = node.payload.as_object();
      const json::Value* path = payload != nullptr ? payload->find("path") : nullptr;
      if (path == nullptr || path->as_string() == nullptr) continue;
      auto it = versions.find(*path->as_string());
      if (it != versions.end()) payload->push_back("recordedAt", it->second);
    }
  }
  if (!nodes.empty()) nodes.push_back(menu_separator_node());
  if (undo) {
    MenuNode node = menu_command_node("撤销移除", "reopen-undo", json_object1("undo", *undo));
    node.keep_open_on_invoke = true;
    nodes.push_back(std::move(node));
  }
  nodes.push_back(menu_command_node("管理重开历史…", "reopen-manage", json::Object{}));
  return nodes;
}

}  // namespace vantrell
