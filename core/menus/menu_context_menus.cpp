#include "core/menus/menu_context_menus.h"

#include <cmath>

#include "core/menus/menu_add_items.h"
#include "core/menus/menu_file_actions.h"
#include "core/menus/menu_file_root.h"
#include "core/menus/menu_path_items.h"
#include "core/menus/menu_window_items.h"

namespace vantrell {

namespace {

const std::string* text_member(const json::Value& payload, std::string_view key) {
  const json::Value* value = payload.find(key);
  return value != nullptr ? value->as_string() : nullptr;
}

bool is_true(const json::Value& payload, std::string_view key) {
  const json::Value* value = payload.find(key);
  const bool* flag = value != nullptr ? value->as_bool() : nullptr;
  return flag != nullptr && *flag;
}

// A JSON number holding a whole 64-bit value.
std::optional<std::int64_t> whole_member(const json::Value& payload, std::string_view key) {
  const json::Value* value = payload.find(key);
  if (value == nullptr || !value->is_number()) return std::nullopt;
  if (auto whole = value->as_i64()) return whole;
  return std::nullopt;
}

MenuNodeList of_nodes(std::vector<MenuNode> nodes) { return MenuNodeList{std::move(nodes), {}}; }

MenuNodeList path_menu(const MenuServices& services, const std::string& path,
                       const std::vector<std::string>& custom_paths, std::int64_t target_window) {
  return file_item_menu(services, path, custom_paths, target_window);
}

json::Value favorite_delete_payload(const json::Value& payload) {
  json::Object out;
  const json::Value* favor = payload.find("favorId");
  const json::Value* parent = payload.find("parentId");
  out.push_back("favorId", favor != nullptr ? *favor : json::Value());
  out.push_back("parentId", parent != nullptr ? *parent : json::Value());
  return out;
}

}  // namespace

std::vector<MenuNode> file_menu_root_context_menu(const std::optional<std::string>& clipboard_path) {
  std::vector<MenuNode> nodes;
  nodes.push_back(file_menu_add_dir_node());
  nodes.push_back(file_menu_add_opened_root_node());
  if (clipboard_path && !clipboard_path->empty()) nodes.push_back(clipboard_path_add_menu_node(*clipboard_path));
  nodes.push_back(menu_separator_node());
  nodes.push_back(settings_menu_node("menu_file"));
  return nodes;
}

std::vector<MenuNode> build_bookmark_context_menu(const json::Value& payload) {
  const std::string* url = text_member(payload, "url");
  if (url == nullptr || url->empty()) return {};
  std::vector<MenuNode> nodes;
  nodes.push_back(menu_command_node("复制链接", "bookmark-copy", payload));
  MenuNode titled = menu_command_node("复制标题+链接", "bookmark-copy-title", payload);
  titled.description = "标题...\r\n链接...";
  nodes.push_back(std::move(titled));
  MenuNode remove = menu_command_node_with_icon("删除", "bookmark-delete", payload, "fa:Light_Times:red");
  remove.description = "当前未接通，请在浏览器中删除书签。";
  remove.is_enabled = false;
  nodes.push_back(std::move(remove));
  return nodes;
}

std::vector<MenuNode> build_text_action_context_menu(const json::Value& payload) {
  std::vector<MenuNode> nodes;
  const std::string* action = text_member(payload, "actionId");
  if (action != nullptr && !action->empty()) {
    nodes.push_back(menu_command_node("编辑", "text-edit", payload));
    nodes.push_back(menu_command_node("删除", "text-delete", payload));
    return nodes;
  }
  if (payload.find("group") != nullptr) return nodes;
  nodes.push_back(menu_command_node("添加", "text-add", payload));
  nodes.push_back(settings_menu_node("textAction"));
  return nodes;
}

MenuNodeList build_node_context_menu(const MenuServices& services, const std::optional<std::string>& role,
                                     const json::Value& payload, const std::vector<std::string>& custom_paths,
                                     std::int64_t target_window, const std::optional<std::string>& clipboard_path) {
  if (!role) return {};
  const std::string& r = *role;
  const std::string* path = text_member(payload, "path");
  if (r == "file") {
    if (is_true(payload, "root") || path == nullptr || path->empty()) {
      return of_nodes(file_menu_root_context_menu(clipboard_path));
    }
    return path_menu(services, *path, custom_paths, target_window);
  }
  if (r == "recent-files" || r == "opened-folder") {
    if (path == nullptr) return {};
    return path_menu(services, *path, custom_paths, target_window);
  }
  if (r == "text") return of_nodes(build_text_action_context_menu(payload));
  if (r == "bookmark") return of_nodes(build_bookmark_context_menu(payload));
  if (r == "favor") {
    return of_nodes({menu_command_node("删除", "favor-delete", favorite_delete_payload(payload))});
  }
  if (r == "favor-link") {
    std::vector<MenuNode> nodes;
    nodes.push_back(menu_command_node("复制链接", "favor-copy-link", payload));
    nodes.push_back(menu_command_node("复制链接加标题", "favor-copy-link-title", payload));
    return of_nodes(std::move(nodes));
  }
  if (r == "favor-add") return of_nodes(favorite_add_menu(payload, false, true));
  if (r == "favor-folder") return of_nodes(favorite_add_menu(payload, true, false));
  if (r == "reopen-root") return of_nodes({menu_command_node("管理重开历史…", "reopen-manage", json::Object{})});
  if (r == "reopen") {
    std::vector<MenuNode> nodes;
    nodes.push_back(menu_command_node("打开", "reopen", payload));
    if (whole_member(payload, "recordedAt")) {
      nodes.push_back(menu_command_node("从重开历史移除", "reopen-remove", payload));
    }
    nodes.push_back(menu_command_node("复制路径", "file-copy-path", payload));
    nodes.push_back(menu_command_node("添加到文件菜单", "file-add-custom", payload));
    nodes.push_back(menu_command_node("管理重开历史…", "reopen-manage", payload));
    return of_nodes(std::move(nodes));
  }
  const auto handle = whole_member(payload, "windowHandle");
  if (r == "window") {
    if (is_true(payload, "root") || !handle || *handle == 0) {
      std::vector<MenuNode> nodes;
      nodes.push_back(settings_menu_node("menu_global"));
      const std::int64_t window = handle && *handle != 0 ? *handle
                                  : services.windows     ? services.windows->foreground()
                                                         : 0;
      for (auto& node : window_entries_for_handle(services, window)) nodes.push_back(std::move(node));
      return of_nodes(std::move(nodes));
    }
    return of_nodes(window_entries_for_handle(services, *handle));
  }
  if (r == "window-group") {
    if (!handle || *handle == 0) return {};
    return of_nodes(window_entries_for_handle(services, *handle));
  }
  return {};
}

}  // namespace vantrell
