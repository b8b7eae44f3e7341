#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json/json_value.h"
#include "core/menus/menu_context.h"
#include "core/menus/menu_node.h"

// The menu a session keeps: the root list, every node handed out so far and
// the context copied when the session opened. Every function here assumes
// the session's lock is held by its caller and never takes it.
namespace vantrell {

// Text keys looked up by string_view without building a string.
struct MenuTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <class T>
using MenuTextMap = std::unordered_map<std::string, T, MenuTextHash, std::equal_to<>>;
using MenuNodeTable = MenuTextMap<MenuNode>;

struct MenuSnapshot {
  std::string session_id;
  std::string action;
  std::string message;  // shown with the root list only
  std::vector<std::string> root_children;
  MenuContext context;  // source and target windows may be updated later
  std::vector<std::string> custom_paths;
  json::Value style;
  MenuNodeTable nodes;
};

// A session's snapshots by session id (it holds the one of the session).
using MenuSnapshotTable = MenuTextMap<MenuSnapshot>;

// Copies a load works on once the session lock is released.
struct MenuLoadRequest {
  MenuContext context;
  std::vector<std::string> custom_paths;
  json::Value payload;
  std::vector<std::string> children;
};

// Error texts that callers see.
inline constexpr std::string_view kSessionNotFound = "Session not found";
inline constexpr std::string_view kNodeNotFound = "Node not found";
inline constexpr std::string_view kNodeLoadSuperseded = "Node load superseded";
inline constexpr std::string_view kGenerationExhausted = "Menu load generation exhausted";

template <class T>
using MenuResult = std::expected<T, std::string>;

// 5 to 50 from MaxSingleLoadCount, 10000 with QuickLoadSubmenu.
std::size_t menu_page_size(const MenuGlobalSettings& settings);

// The children page JSON of the given ids (ids missing from the table are
// skipped).
json::Value menu_page_json(const MenuNodeTable& nodes,
                           std::span<const std::string> ids, std::string_view message, bool has_more);

// One page of a node's loaded children; moves the node's page offset.
MenuResult<json::Value> menu_children_page(MenuSnapshotTable& table, std::string_view session_id,
                                           std::string_view node_id, bool first_page);

MenuLoadRequest build_menu_load_request(const MenuSnapshot& snapshot, const MenuNode& node);

// Look-ups and patches.
MenuResult<MenuNode> find_menu_node(const MenuSnapshotTable& table, std::string_view session_id,
                                    std::string_view node_id);
struct MenuFolderLists {
  std::vector<OpenedExplorerFolder> opened_folders;
  std::vector<std::string> reopen_paths;
};
MenuFolderLists menu_snapshot_folder_lists(const MenuSnapshotTable& table, std::string_view session_id);
void set_menu_snapshot_windows(MenuSnapshotTable& table, std::string_view session_id, std::uint64_t source,
                               std::uint64_t target);
MenuResult<json::Value> set_menu_node_checked(MenuSnapshotTable& table, std::string_view session_id,
                                              std::string_view node_id, bool checked);
MenuResult<json::Value> set_menu_node_value(MenuSnapshotTable& table, std::string_view session_id,
                                            std::string_view node_id, double value);
MenuResult<json::Value> ensure_clip_files_node(MenuSnapshotTable& table, std::string_view session_id,
                                               std::string_view clip_id, const std::vector<std::string>& paths);

}  // namespace vantrell
