#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/menus/menu_node.h"
#include "core/menus/menu_services.h"
#include "core/menus/menu_snapshot.h"

// Serving a node's children and context menu from a session's snapshot,
// loading them from the child source when they are missing, and committing
// loads that ran with the session lock released. A load that ran outside the
// lock carries a generation taken before the release; only the newest
// generation of its (session, node, mode) is ever committed. Every function
// here assumes the session's lock is held.
namespace vantrell {

// (session id, node id, context-menu flag) -> newest generation taken.
using MenuGenerationTable = std::map<std::tuple<std::string, std::string, bool>, std::uint64_t>;

// Everything a load needs once the lock is released, and what it produced.
struct PendingMenuLoad {
  std::string session_id;
  std::string node_id;
  std::uint64_t generation = 0;
  bool context_menu = false;
  bool first_page = true;
  // Submenu loads.
  MenuChildSource source;
  MenuLoadRequest request;
  // Context-menu loads.
  std::optional<std::string> role;
  json::Value payload;
  std::vector<std::string> custom_paths;
  std::int64_t target_window = 0;
  std::optional<std::string> clipboard_path;
  // The result.
  MenuNodeList result;
};

// Missing, or nothing but white space.
bool menu_cursor_absent(const std::optional<std::string>& cursor);
// Empty, or "root" in any ASCII letter case.
bool is_root_node_id(std::string_view node_id);

MenuResult<json::Value> serve_menu_node_children(const MenuServices& services, MenuSnapshotTable& table,
                                                 std::string_view session_id, std::string_view node_id,
                                                 bool context_menu, const std::optional<std::string>& cursor);

// With a load that is due outside the lock: the pending load with its
// generation taken. Nothing when the request is served under the lock.
MenuResult<std::optional<PendingMenuLoad>> prepare_menu_node_load(MenuSnapshotTable& table,
                                                                  MenuGenerationTable& generations,
                                                                  std::string_view session_id,
                                                                  std::string_view node_id, bool context_menu,
                                                                  const std::optional<std::string>& cursor);

// Runs the load of a pending load with no lock held.
void run_menu_node_load(const MenuServices& services, PendingMenuLoad& load);

MenuResult<json::Value> commit_menu_node_load(MenuSnapshotTable& table, const MenuGenerationTable& generations,
                                              PendingMenuLoad load);

}  // namespace vantrell
