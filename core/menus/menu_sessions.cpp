#include "core/menus/menu_sessions.h"

#include "core/base/text.h"
#include "core/menus/menu_session_root.h"

namespace vantrell {

namespace {

std::shared_ptr<MenuSession> find_session(MenuSessionRegistry& registry, std::string_view session_id) {
  std::lock_guard guard(registry.lock);
  auto it = registry.sessions.find(session_id);
  return it == registry.sessions.end() ? nullptr : it->second;
}

// Runs `work` under the session lock; the ended flag is read before and
// after, and an ended session drops whatever the work produced.
template <class Work>
auto with_session(MenuSessionRegistry& registry, std::string_view session_id, Work work)
    -> decltype(work(std::declval<MenuSession&>())) {
  const std::string not_found(kSessionNotFound);
  auto session = find_session(registry, session_id);
  if (!session) return std::unexpected(not_found);
  std::lock_guard guard(session->lock);
  if (session->ended.load()) return std::unexpected(not_found);
  auto result = work(*session);
  if (session->ended.load()) return std::unexpected(not_found);
  return result;
}

}  // namespace

json::Value create_menu_session(MenuSessionRegistry& registry, std::string_view action, json::Value style,
                                const MenuContext& context) {
  auto session = std::make_shared<MenuSession>();
  session->action = std::string(action);
  json::Value reply = build_menu_session_root(registry.services, session->snapshots, action, std::move(style), context);
  const json::Value* id = reply.find("sessionId");
  const std::string session_id = id != nullptr && id->as_string() != nullptr ? *id->as_string() : std::string();
  std::lock_guard guard(registry.lock);
  registry.sessions.insert_or_assign(session_id, std::move(session));
  return reply;
}

bool remove_menu_session(MenuSessionRegistry& registry, std::string_view session_id) {
  std::shared_ptr<MenuSession> session;
  {
    std::lock_guard guard(registry.lock);
    auto it = registry.sessions.find(session_id);
    if (it == registry.sessions.end()) return false;
    session = std::move(it->second);
    registry.sessions.erase(it);
  }
  session->ended.store(true);
  return true;
}

MenuResult<json::Value> load_menu_node_children(MenuSessionRegistry& registry, std::string_view session_id,
                                                std::string_view node_id, bool context_menu,
                                                const std::optional<std::string>& cursor) {
  const std::string not_found(kSessionNotFound);
  auto session = find_session(registry, session_id);
  if (!session) return std::unexpected(not_found);

  std::unique_lock guard(session->lock);
  if (session->ended.load()) return std::unexpected(not_found);
  auto pending =
      prepare_menu_node_load(session->snapshots, session->generations, session_id, node_id, context_menu, cursor);
  if (!pending) return std::unexpected(pending.error());
  MenuResult<json::Value> answer;
  if (!*pending) {
    answer = serve_menu_node_children(registry.services, session->snapshots, session_id, node_id, context_menu,
                                      cursor);
  } else {
    PendingMenuLoad load = std::move(**pending);
    guard.unlock();
    run_menu_node_load(registry.services, load);
    guard.lock();
    if (session->ended.load()) return std::unexpected(not_found);
    answer = commit_menu_node_load(session->snapshots, session->generations, std::move(load));
  }
  if (session->ended.load()) return std::unexpected(not_found);
  return answer;
}

MenuResult<MenuNode> get_menu_node_entry(MenuSessionRegistry& registry, std::string_view session_id,
                                         std::string_view node_id) {
  return with_session(registry, session_id, [&](MenuSession& session) {
    return find_menu_node(session.snapshots, session_id, node_id);
  });
}

MenuFolderLists get_menu_node_value(MenuSessionRegistry& registry, std::string_view session_id) {
  auto lists = with_session(registry, session_id, [&](MenuSession& session) -> MenuResult<MenuFolderLists> {
    return menu_snapshot_folder_lists(session.snapshots, session_id);
  });
  return lists ? std::move(*lists) : MenuFolderLists{};
}

void record_session_windows(MenuSessionRegistry& registry, std::string_view session_id, std::uint64_t source,
                            std::uint64_t target) {
  (void)with_session(registry, session_id, [&](MenuSession& session) -> MenuResult<bool> {
    set_menu_snapshot_windows(session.snapshots, session_id, source, target);
    return true;
  });
}

std::uint64_t session_target_window(MenuSessionRegistry& registry, std::string_view session_id) {
  auto target = with_session(registry, session_id, [&](MenuSession& session) -> MenuResult<std::uint64_t> {
    auto it = session.snapshots.find(session_id);
    return it == session.snapshots.end() ? 0 : it->second.context.target_window;
  });
  return target.value_or(0);
}

bool menu_session_ended(MenuSessionRegistry& registry, std::string_view session_id) {
  auto session = find_session(registry, session_id);
  return !session || session->ended.load();
}

MenuResult<json::Value> patch_menu_node_check(MenuSessionRegistry& registry, std::string_view session_id,
                                              std::string_view node_id, bool checked) {
  return with_session(registry, session_id, [&](MenuSession& session) {
    return set_menu_node_checked(session.snapshots, session_id, node_id, checked);
  });
}

MenuResult<json::Value> patch_menu_node_value(MenuSessionRegistry& registry, std::string_view session_id,
                                              std::string_view node_id, double value) {
  return with_session(registry, session_id, [&](MenuSession& session) {
    return set_menu_node_value(session.snapshots, session_id, node_id, value);
  });
}

MenuResult<json::Value> patch_clip_files_node(MenuSessionRegistry& registry, std::string_view session_id,
                                              std::string_view clip_id, const std::vector<std::string>& paths) {
  return with_session(registry, session_id, [&](MenuSession& session) {
    return ensure_clip_files_node(session.snapshots, session_id, clip_id, paths);
  });
}

bool is_context_menu_mode(std::string_view mode) {
  return text::equals_ascii_ci(mode, "contextmenu") || text::equals_ascii_ci(mode, "context-menu");
}

}  // namespace vantrell
