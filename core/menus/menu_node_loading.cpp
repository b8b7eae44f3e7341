#include "core/menus/menu_node_loading.h"

#include <limits>

#include "core/base/text.h"
#include "core/menus/menu_child_loading.h"
#include "core/menus/menu_context_menus.h"

namespace vantrell {

namespace {

MenuResult<MenuSnapshot*> find_snapshot(MenuSnapshotTable& table, std::string_view session_id) {
  auto it = table.find(session_id);
  if (it == table.end()) return std::unexpected(std::string(kSessionNotFound));
  return &it->second;
}

MenuResult<MenuNode*> find_node(MenuSnapshot& snapshot, std::string_view node_id) {
  auto it = snapshot.nodes.find(node_id);
  if (it == snapshot.nodes.end()) return std::unexpected(std::string(kNodeNotFound));
  return &it->second;
}

// Puts the loaded nodes into the table and makes them the node's children
// (or context items); earlier children stay reachable by id.
void commit_into_snapshot(MenuSnapshot& snapshot, const std::string& node_id, MenuNodeList list,
                          bool context_menu) {
  std::vector<std::string> ids;
  ids.reserve(list.nodes.size());
  for (auto& node : list.nodes) {
    ids.push_back(node.id);
    std::string id = node.id;
    snapshot.nodes.insert_or_assign(std::move(id), std::move(node));
  }
  for (auto& node : list.extra) {
    std::string id = node.id;
    snapshot.nodes.insert_or_assign(std::move(id), std::move(node));
  }
  auto it = snapshot.nodes.find(node_id);
  if (it == snapshot.nodes.end()) return;
  MenuNode& parent = it->second;
  if (context_menu) {
    parent.has_context_menu = !ids.empty();
    parent.context_children = std::move(ids);
  } else {
    parent.has_children = !ids.empty();
    parent.children = std::move(ids);
    parent.further_children.clear();
  }
}

json::Value whole_page(const MenuSnapshot& snapshot, const std::vector<std::string>& ids) {
  return menu_page_json(snapshot.nodes, ids, "", false);
}

bool lazy_context_role(const std::optional<std::string>& role, std::uint64_t target_window) {
  if (!role) return false;
  if (*role == "window-group" || *role == "window") return true;
  if (target_window == 0) return false;
  return *role == "reopen" || *role == "file" || *role == "recent-files" || *role == "opened-folder";
}

}  // namespace

bool menu_cursor_absent(const std::optional<std::string>& cursor) { return !cursor || text::is_blank(*cursor); }

bool is_root_node_id(std::string_view node_id) { return node_id.empty() || text::equals_ascii_ci(node_id, "root"); }

MenuResult<json::Value> serve_menu_node_children(const MenuServices& services, MenuSnapshotTable& table,
                                                 std::string_view session_id, std::string_view node_id,
                                                 bool context_menu, const std::optional<std::string>& cursor) {
  auto snapshot = find_snapshot(table, session_id);
  if (!snapshot) return std::unexpected(snapshot.error());
  MenuSnapshot& snap = **snapshot;
  if (is_root_node_id(node_id)) return menu_page_json(snap.nodes, snap.root_children, snap.message, false);
  auto node = find_node(snap, node_id);
  if (!node) return std::unexpected(node.error());
  const std::string id(node_id);

  if (context_menu) {
    if (!(*node)->context_children.empty()) return whole_page(snap, (*node)->context_children);
    MenuNodeList list = build_node_context_menu(services, (*node)->role, (*node)->payload, snap.custom_paths,
                                                static_cast<std::int64_t>(snap.context.target_window),
                                                snap.context.clipboard_path);
    commit_into_snapshot(snap, id, std::move(list), true);
    return whole_page(snap, snap.nodes.at(id).context_children);
  }

  const bool first_page = menu_cursor_absent(cursor);
  const bool due = first_page || (*node)->children.empty();
  if (due && (*node)->child_source) {
    const MenuChildSource source = *(*node)->child_source;
    MenuNodeList list = load_child_source(services, source, build_menu_load_request(snap, **node));
    commit_into_snapshot(snap, id, std::move(list), false);
  }
  return menu_children_page(table, session_id, node_id, first_page);
}

MenuResult<std::optional<PendingMenuLoad>> prepare_menu_node_load(MenuSnapshotTable& table,
                                                                  MenuGenerationTable& generations,
                                                                  std::string_view session_id,
                                                                  std::string_view node_id, bool context_menu,
                                                                  const std::optional<std::string>& cursor) {
  if (is_root_node_id(node_id)) return std::optional<PendingMenuLoad>();
  auto snapshot = find_snapshot(table, session_id);
  if (!snapshot) return std::unexpected(snapshot.error());
  MenuSnapshot& snap = **snapshot;
  auto found = find_node(snap, node_id);
  if (!found) return std::unexpected(found.error());
  const MenuNode& node = **found;

  const bool first_page = menu_cursor_absent(cursor);
  if (context_menu) {
    if (!node.context_children.empty() || !lazy_context_role(node.role, snap.context.target_window)) {
      return std::optional<PendingMenuLoad>();
    }
  } else if (!node.child_source || !is_slow_child_source(node.child_source->kind) ||
             !(first_page || node.children.empty())) {
    return std::optional<PendingMenuLoad>();
  }

  PendingMenuLoad load;
  load.session_id = std::string(session_id);
  load.node_id = std::string(node_id);
  load.context_menu = context_menu;
  load.first_page = first_page;
  if (context_menu) {
    load.role = node.role;
    load.payload = node.payload;
    load.custom_paths = snap.custom_paths;
    load.target_window = static_cast<std::int64_t>(snap.context.target_window);
    load.clipboard_path = snap.context.clipboard_path;
  } else {
    load.source = *node.child_source;
    load.request = build_menu_load_request(snap, node);
  }
  std::uint64_t& counter = generations[{load.session_id, load.node_id, context_menu}];
  if (counter == std::numeric_limits<std::uint64_t>::max()) {
    return std::unexpected(std::string(kGenerationExhausted));
  }
  load.generation = ++counter;
  return std::optional<PendingMenuLoad>(std::move(load));
}

void run_menu_node_load(const MenuServices& services, PendingMenuLoad& load) {
  if (load.context_menu) {
    load.result = build_node_context_menu(services, load.role, load.payload, load.custom_paths, load.target_window,
                                          load.clipboard_path);
  } else {
    load.result = load_child_source(services, load.source, load.request);
  }
}

MenuResult<json::Value> commit_menu_node_load(MenuSnapshotTable& table, const MenuGenerationTable& generations,
                                              PendingMenuLoad load) {
  auto snapshot = find_snapshot(table, load.session_id);
  if (!snapshot) return std::unexpected(snapshot.error());
  MenuSnapshot& snap = **snapshot;
  if (auto node = find_node(snap, load.node_id); !node) return std::unexpected(node.error());
  auto it = generations.find({load.session_id, load.node_id, load.context_menu});
  if (it == generations.end() || it->second != load.generation) {
    return std::unexpected(std::string(kNodeLoadSuperseded));
  }
  commit_into_snapshot(snap, load.node_id, std::move(load.result), load.context_menu);
  if (load.context_menu) return whole_page(snap, snap.nodes.at(load.node_id).context_children);
  return menu_children_page(table, load.session_id, load.node_id, load.first_page);
}

}  // namespace vantrell
