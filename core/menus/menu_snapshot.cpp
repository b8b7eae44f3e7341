#include "core/menus/menu_snapshot.h"

#include <algorithm>

namespace vantrell {

namespace {

MenuResult<MenuSnapshot*> snapshot_of(MenuSnapshotTable& table, std::string_view session_id) {
  auto it = table.find(session_id);
  if (it == table.end()) return std::unexpected(std::string(kSessionNotFound));
  return &it->second;
}

MenuResult<MenuNode*> node_of(MenuSnapshotTable& table, std::string_view session_id, std::string_view node_id) {
  auto snapshot = snapshot_of(table, session_id);
  if (!snapshot) return std::unexpected(snapshot.error());
  auto it = (*snapshot)->nodes.find(node_id);
  if (it == (*snapshot)->nodes.end()) return std::unexpected(std::string(kNodeNotFound));
  return &it->second;
}

}  // namespace

std::size_t menu_page_size(const MenuGlobalSettings& settings) {
  if (settings.quick_load_submenu) return 10000;
  const std::int32_t count = std::min<std::int32_t>(settings.max_single_load_count, 50);
  return count < 6 ? 5 : static_cast<std::size_t>(count);
}

json::Value menu_page_json(const MenuNodeTable& nodes,
                           std::span<const std::string> ids, std::string_view message, bool has_more) {
  json::Array items;
  items.reserve(ids.size());
  for (const auto& id : ids) {
    auto it = nodes.find(id);
    if (it != nodes.end()) items.push_back(menu_node_json(it->second));
  }
  const char* status = !items.empty() ? "Ready" : (message.empty() ? "Empty" : "Error");
  json::Object out;
  out.push_back("items", std::move(items));
  out.push_back("status", status);
  out.push_back("message", std::string(message));
  out.push_back("hasMore", has_more);
  out.push_back("nextCursor", has_more ? json::Value("more") : json::Value());
  return out;
}

MenuResult<json::Value> menu_children_page(MenuSnapshotTable& table, std::string_view session_id,
                                           std::string_view node_id, bool first_page) {
  auto snapshot = snapshot_of(table, session_id);
  if (!snapshot) return std::unexpected(snapshot.error());
  auto it = (*snapshot)->nodes.find(node_id);
  if (it == (*snapshot)->nodes.end()) return std::unexpected(std::string(kNodeNotFound));
  MenuNode& node = it->second;
  const std::size_t size = menu_page_size((*snapshot)->context.menu_settings);
  const std::size_t count = node.children.size();
  const std::size_t start = first_page ? 0 : std::min<std::size_t>(node.page_offset, count);
  const std::size_t end = std::min(count, start + size);
  node.page_offset = end;
  const bool has_more = end < count || !node.further_children.empty();
  return menu_page_json((*snapshot)->nodes, std::span<const std::string>(node.children).subspan(start, end - start),
                        "", has_more);
}

MenuLoadRequest build_menu_load_request(const MenuSnapshot& snapshot, const MenuNode& node) {
  return MenuLoadRequest{snapshot.context, snapshot.custom_paths, node.payload, node.children};
}

MenuResult<MenuNode> find_menu_node(const MenuSnapshotTable& table, std::string_view session_id,
                                    std::string_view node_id) {
  auto it = table.find(session_id);
  if (it == table.end()) return std::unexpected(std::string(kSessionNotFound));
  auto node = it->second.nodes.find(node_id);
  if (node == it->second.nodes.end()) return std::unexpected(std::string(kNodeNotFound));
  return node->second;
}

MenuFolderLists menu_snapshot_folder_lists(const MenuSnapshotTable& table, std::string_view session_id) {
  auto it = table.find(session_id);
  if (it == table.end()) return {};
  return {it->second.context.opened_folders, it->second.context.reopen_paths};
}

void set_menu_snapshot_windows(MenuSnapshotTable& table, std::string_view session_id, std::uint64_t source,
                               std::uint64_t target) {
  auto it = table.find(session_id);
  if (it == table.end()) return;
  if (source != 0) it->second.context.source_window = source;
  if (target != 0) it->second.context.target_window = target;
}

MenuResult<json::Value> set_menu_node_checked(MenuSnapshotTable& table, std::string_view session_id,
                                              std::string_view node_id, bool checked) {
  auto node = node_of(table, session_id, node_id);
  if (!node) return std::unexpected(node.error());
  (*node)->is_checked = checked;
  return menu_node_json(**node);
}

MenuResult<json::Value> set_menu_node_value(MenuSnapshotTable& table, std::string_view session_id,
                                            std::string_view node_id, double value) {
  auto node = node_of(table, session_id, node_id);
  if (!node) return std::unexpected(node.error());
  if ((*node)->value) (*node)->value->current = value;
  return menu_node_json(**node);
}

MenuResult<json::Value> ensure_clip_files_node(MenuSnapshotTable& table, std::string_view session_id,
                                               std::string_view clip_id, const std::vector<std::string>& paths) {
  auto snapshot = snapshot_of(table, session_id);
  if (!snapshot) return std::unexpected(snapshot.error());
  for (const auto& [id, node] : (*snapshot)->nodes) {
    if (node.role != "clip-files" || !node.child_source) continue;
    const json::Value* clip = node.payload.find("clipId");
    if (clip == nullptr || clip->as_string() == nullptr || *clip->as_string() != clip_id) continue;
    if (node.child_source->kind == MenuSourceKind::PathList && node.child_source->paths == paths) {
      return menu_node_json(node);
    }
  }
  MenuNode folder = menu_folder_node("", "clip-files", json_object1("clipId", std::string(clip_id)), "",
                                     MenuChildSource::path_list(paths));
  json::Value answer = menu_node_json(folder);
  const std::string id = folder.id;
  (*snapshot)->nodes.insert_or_assign(id, std::move(folder));
  return answer;
}

}  // namespace vantrell
