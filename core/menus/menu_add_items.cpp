#include "core/menus/menu_add_items.h"

#include "core/menus/menu_file_actions.h"
#include "core/menus/menu_path_items.h"
#include "core/menus/menu_reopen_items.h"

namespace vantrell {

namespace {

constexpr const char* kOpenTabsHint = "需 Tovrask 浏览器扩展在线";

MenuNode open_tabs_folder(const json::Value& payload) {
  MenuNode node = menu_folder_node("从打开的页面添加…", "favor-add-open-tabs", payload, "fa:Light_Globe",
                                   MenuChildSource::of(MenuSourceKind::OpenTabs));
  node.description = kOpenTabsHint;
  return node;
}

void set_member(json::Object& object, const std::string& key, json::Value value) {
  object.insert_or_assign(key, std::move(value));
}

}  // namespace

json::Value favorite_target_payload(const json::Value& input) {
  json::Value value;
  if (const json::Object* object = input.as_object()) {
    if (const json::Value* parent = object->find("parentId")) {
      value = *parent;
    } else if (const json::Value* favor = object->find("favorId")) {
      value = *favor;
    }
  }
  json::Object payload;
  payload.push_back("parentId", value);
  payload.push_back("favorId", value);
  return payload;
}

std::vector<MenuNode> favorite_add_actions(const json::Value& folder_payload) {
  const json::Value target = favorite_target_payload(folder_payload);
  std::vector<MenuNode> nodes;
  MenuNode clipboard =
      menu_command_node_with_icon("从剪贴板添加", "favor-add-clipboard", target, "fa:Light_Clipboard");
  clipboard.description = "聚焦上一窗口并 Ctrl+C";
  nodes.push_back(std::move(clipboard));
  nodes.push_back(open_tabs_folder(target));
  nodes.push_back(menu_command_node_with_icon("添加当前网址", "favor-add-link", target, "fa:Light_Link"));
  return nodes;
}

std::vector<MenuNode> favorite_add_menu(const json::Value& input, bool with_delete, bool with_settings) {
  const json::Value target = favorite_target_payload(input);
  std::vector<MenuNode> nodes;
  nodes.push_back(menu_command_node("添加收藏夹", "favor-add-folder", target));
  nodes.push_back(menu_command_node_with_icon("添加文件夹", "favor-add-dirs", target, "fa:Light_Folder"));
  nodes.push_back(menu_command_node_with_icon("添加文件", "favor-add-files", target, "fa:Light_File"));
  nodes.push_back(menu_command_node("添加当前网址", "favor-add-link", target));
  nodes.push_back(open_tabs_folder(target));
  if (with_delete) nodes.push_back(menu_command_node("删除", "favor-delete", target));
  if (with_settings) nodes.push_back(settings_menu_node("menu"));
  return nodes;
}

std::vector<MenuNode> open_tab_menu_nodes(const MenuChildSource& source) {
  std::vector<MenuNode> nodes;
  if (source.kind == MenuSourceKind::OpenTabList && !source.tabs.empty()) {
    for (const auto& tab : source.tabs) {
      json::Value payload = source.base_payload.is_object() ? source.base_payload : json::Value(json::Object{});
      json::Object& object = *payload.as_object();
      set_member(object, "url", tab.url);
      set_member(object, "title", tab.title);
      set_member(object, "icon", tab.icon);
      MenuNode node = menu_command_node_with_icon(tab.title, "favor-add-open-tab", std::move(payload),
                                                  tab.icon.empty() ? std::string("fa:Light_Globe") : tab.icon);
      node.description = tab.url;
      nodes.push_back(std::move(node));
    }
    return nodes;
  }
  std::string message = "确认 Tovrask 插件与浏览器扩展已连接";
  if (source.kind == MenuSourceKind::OpenTabList && source.message) message = *source.message;
  MenuNode placeholder =
      menu_command_node("（无可用标签）", "favor-add-open-tabs-empty", json_object1("message", message));
  placeholder.description = message;
  nodes.push_back(std::move(placeholder));
  return nodes;
}

std::vector<MenuNode> add_opened_folder_choices(const MenuServices& services,
                                                const std::vector<OpenedExplorerFolder>& folders,
                                                const std::vector<std::string>& custom_paths) {
  std::vector<MenuNode> nodes;
  if (folders.empty()) {
    MenuNode node = menu_command_node_with_icon("（当前没有打开的文件夹）", "file-add-opened-empty", json::Object{},
                                                "fa:Light_InfoCircle");
    node.invoke_mode = "None";
    nodes.push_back(std::move(node));
    return nodes;
  }
  for (const auto& folder : folders) {
    const bool added = in_custom_list(custom_paths, folder.path);
    std::string title = reopen_display_name(services, folder.path);
    if (added) title = "已添加 · " + title;
    MenuNode node = menu_command_node_with_icon(std::move(title), "file-add-opened", opened_folder_payload(folder),
                                                added ? "fa:Light_Check" : "fa:Light_FolderPlus");
    node.description = folder.path;
    nodes.push_back(std::move(node));
  }
  return nodes;
}

}  // namespace vantrell
