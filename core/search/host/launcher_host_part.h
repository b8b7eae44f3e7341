#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/host/host.h"
#include "core/search/host/launcher_box_state.h"
#include "core/search/host/launcher_effects.h"
#include "core/search/host/launcher_link.h"
#include "core/search/launcher_search_cache.h"

// The launcher box's part of the host state, read and written under the
// host lock: the search cache handle, the favourites root order, the box's
// state block and the services the launcher acts through.
namespace vantrell::search {

struct LauncherHostState {
  std::shared_ptr<LauncherSearchCache> cache = std::make_shared<LauncherSearchCache>();
  // The user's order of the favourites root (favourite ids).
  std::vector<std::string> favorites_root_order;
  LauncherBoxState box;
  // Null: the host's own link and no effects.
  std::shared_ptr<const LauncherEffects> effects;
  std::shared_ptr<const LauncherLink> link;
};

// The part, or null when the host was built without it.
LauncherHostState* launcher_part(HostState& state);

// The link the launcher uses on this host.
LauncherLink launcher_link_of(const Host& host);

}  // namespace vantrell::search
