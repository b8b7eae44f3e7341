#pragma once

#include <string_view>

#include "core/json/json_value.h"
#include "core/menus/menu_context.h"
#include "core/menus/menu_services.h"
#include "core/menus/menu_snapshot.h"

// The first step of every menu session: a new session id, the root list of
// the session's action and the snapshot the session keeps.
namespace vantrell {

// The root list of an action (compared byte for byte) and its notice.
MenuNodeList menu_root_nodes(const MenuServices& services, std::string_view action, const MenuContext& context,
                             std::string& message);

// {"sessionId", "action", "style", "root", "message"}; the snapshot is left
// in the table under the new id. Never fails.
json::Value build_menu_session_root(const MenuServices& services, MenuSnapshotTable& table, std::string_view action,
                                    json::Value style, const MenuContext& context);

}  // namespace vantrell
