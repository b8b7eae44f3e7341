#include "core/menus/menu_list_items.h"

#include <algorithm>
#include <utility>

namespace vantrell {

namespace {

// The group of an action: `Group`, or `group` only when `Group` is absent.
std::optional<std::string> action_group(const json::Value& action) {
  const json::Object* object = action.as_object();
  if (object == nullptr) return std::nullopt;
  const json::Value* group = object->find("Group");
  if (group == nullptr) group = object->find("group");
  if (group == nullptr || group->as_string() == nullptr || group->as_string()->empty()) return std::nullopt;
  return *group->as_string();
}

json::Value bookmark_payload(const BookmarkNode& bookmark) {
  json::Object payload;
  payload.push_back("url", bookmark.url);
  payload.push_back("id", bookmark.id);
  payload.push_back("title", bookmark.title);
  return payload;
}

}  // namespace

MenuNode text_action_menu_node(const MenuServices& services, std::size_t position, const json::Value& action) {
  MenuNode node = menu_command_node(menu_text_action_title(services, action), "text",
                                    json_object1("actionId", std::to_string(position)));
  node.description = menu_text_action_description(services, action);
  node.has_context_menu = true;
  return node;
}

MenuNode text_action_group_menu_node(const MenuServices& services, const std::string& name,
                                     const std::vector<std::pair<std::size_t, const json::Value*>>& members,
                                     std::vector<MenuNode>& node_table) {
  MenuNode folder = new_menu_node();
  folder.kind = "Folder";
  folder.title = name;
  folder.icon = "fa:Light_Text";
  folder.invoke_mode = "None";
  folder.role = "text";
  folder.payload = json_object1("group", name);
  for (const auto& [position, action] : members) {
    MenuNode item = text_action_menu_node(services, position, *action);
    folder.children.push_back(item.id);
    node_table.push_back(std::move(item));
  }
  folder.has_children = !members.empty();
  return folder;
}

MenuNodeList text_action_menu_nodes(const MenuServices& services, const std::vector<json::Value>& actions) {
  using Members = std::vector<std::pair<std::size_t, const json::Value*>>;
  std::vector<std::pair<std::string, Members>> groups;
  Members ungrouped;
  for (std::size_t i = 0; i < actions.size(); ++i) {
    auto name = action_group(actions[i]);
    if (!name) {
      ungrouped.emplace_back(i, &actions[i]);
      continue;
    }
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == *name; });
    if (it == groups.end()) {
      groups.emplace_back(*name, Members{});
      it = groups.end() - 1;
    }
    it->second.emplace_back(i, &actions[i]);
  }
  MenuNodeList list;
  for (const auto& [name, members] : groups) {
    list.nodes.push_back(text_action_group_menu_node(services, name, members, list.extra));
  }
  if (groups.size() > 4) {
    if (!ungrouped.empty()) {
      list.nodes.push_back(text_action_group_menu_node(services, "*未分组*", ungrouped, list.extra));
    }
  } else {
    for (const auto& [position, action] : ungrouped) {
      list.nodes.push_back(text_action_menu_node(services, position, *action));
    }
  }
  list.nodes.push_back(menu_separator_node());
  list.nodes.push_back(settings_menu_node("textAction"));
  return list;
}

MenuNode bookmark_menu_node(const MenuServices& services, const BookmarkNode& bookmark) {
  const std::string icon = bookmark_icon(bookmark, services.remote_icon_base);
  if (!bookmark.url.empty()) {
    MenuNode node = menu_command_node_with_icon(bookmark.title, "bookmark", bookmark_payload(bookmark), icon);
    node.description = bookmark.url;
    node.has_context_menu = true;
    return node;
  }
  MenuNode node = menu_folder_node(bookmark.title.empty() ? std::string("书签") : bookmark.title, "bookmark-folder",
                                   bookmark_payload(bookmark), icon,
                                   MenuChildSource::bookmark_folder(bookmark.children));
  node.has_children = !bookmark.children.empty();
  return node;
}

MenuNode bookmarks_root_menu_node(const MenuServices& services, const std::optional<BookmarkNode>& tree) {
  const std::string remote = menu_remote_icon(services, "bookmarks.svg");
  if (!tree) {
    return menu_command_node_with_icon("浏览器书签", "bookmark", json::Object{}, remote);
  }
  MenuNode node = bookmark_menu_node(services, *tree);
  node.role = "bookmark";
  if (node.icon.empty() || node.icon == "fa:Light_Folder") node.icon = remote;
  return node;
}

}  // namespace vantrell
