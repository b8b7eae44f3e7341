#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json/json_value.h"
#include "core/menus/menu_context.h"
#include "core/menus/menu_node_loading.h"
#include "core/menus/menu_services.h"
#include "core/menus/menu_snapshot.h"

// The open menu sessions of one host. A session is found under the registry
// lock, which is released before the session's own lock is taken; the two
// are never held together, and neither is held with the host lock. Slow
// loads run with both released and are committed only when their generation
// is still the newest. A removed session is marked ended: every operation on
// it then answers "Session not found", also one that was already running.
namespace vantrell {

struct MenuSession {
  std::string action;
  std::mutex lock;  // guards the two tables
  MenuSnapshotTable snapshots;
  MenuGenerationTable generations;
  std::atomic<bool> ended{false};
};

struct MenuSessionRegistry {
  explicit MenuSessionRegistry(MenuServices menu_services) : services(std::move(menu_services)) {}

  const MenuServices services;
  std::mutex lock;  // guards `sessions` only
  MenuTextMap<std::shared_ptr<MenuSession>> sessions;
};

// The session reply of the root builder; a session under the same id is
// replaced.
json::Value create_menu_session(MenuSessionRegistry& registry, std::string_view action, json::Value style,
                                const MenuContext& context);
bool remove_menu_session(MenuSessionRegistry& registry, std::string_view session_id);

MenuResult<json::Value> load_menu_node_children(MenuSessionRegistry& registry, std::string_view session_id,
                                                std::string_view node_id, bool context_menu,
                                                const std::optional<std::string>& cursor);
MenuResult<MenuNode> get_menu_node_entry(MenuSessionRegistry& registry, std::string_view session_id,
                                         std::string_view node_id);
// The folders open in Explorer and the reopen paths captured for the session.
MenuFolderLists get_menu_node_value(MenuSessionRegistry& registry, std::string_view session_id);
void record_session_windows(MenuSessionRegistry& registry, std::string_view session_id, std::uint64_t source,
                            std::uint64_t target);
std::uint64_t session_target_window(MenuSessionRegistry& registry, std::string_view session_id);
// Unknown and removed sessions count as ended.
bool menu_session_ended(MenuSessionRegistry& registry, std::string_view session_id);
MenuResult<json::Value> patch_menu_node_check(MenuSessionRegistry& registry, std::string_view session_id,
                                              std::string_view node_id, bool checked);
MenuResult<json::Value> patch_menu_node_value(MenuSessionRegistry& registry, std::string_view session_id,
                                              std::string_view node_id, double value);
MenuResult<json::Value> patch_clip_files_node(MenuSessionRegistry& registry, std::string_view session_id,
                                              std::string_view clip_id, const std::vector<std::string>& paths);

// "contextmenu" or "context-menu" in any ASCII case.
bool is_context_menu_mode(std::string_view mode);

}  // namespace vantrell
