#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/clock.h"
#include "core/search/host/launcher_link.h"
#include "core/search/launcher_matcher.h"
#include "core/search/launcher_records.h"
#include "core/search/launcher_search_cache.h"
#include "core/store/shared_history_store.h"

namespace vantrell {
struct Host;
}

// One launcher box search: favourites and history on the calling thread,
// the automation host's actions on one worker thread, everything ranked by
// one rule into a page of 100 rows with a status per source. Intermediate
// pages go to an optional sink at most every 16 ms.
namespace vantrell::search {

// Cancelled once the flag is set or, when an owner was given, the owner is
// gone.
struct LauncherCancelToken {
  std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>>(false);
  std::weak_ptr<const void> owner;
  bool has_owner = false;

  bool cancelled() const { return flag->load() || (has_owner && owner.expired()); }
};

using LauncherProgressSink = std::function<void(const LauncherSearchSnapshot&)>;

// What the caller took from the host under the host lock.
struct LauncherSearchInputs {
  SharedHistoryStore store;
  std::shared_ptr<LauncherSearchCache> cache;
  std::vector<std::string> root_order;
  std::set<std::string, std::less<>> excluded;
};

struct LauncherSearchRequest {
  std::string query;  // after prepare_fuzzy_query
  LauncherQuery matcher;
  LauncherSearchScope scope = LauncherSearchScope::All;
  std::uint64_t skip = 0;
  std::uint64_t take = kLauncherPageSize;
  SteadyTime start{};
  LauncherCancelToken cancel;
  LauncherProgressSink sink;
  LauncherSearchInputs inputs;
  LauncherLink link;
  Clock* clock = nullptr;
};

struct LauncherSearchCancelled {};
// A page, an error text, or cancelled.
using LauncherRunResult = std::variant<LauncherSearchPage, std::string, LauncherSearchCancelled>;

inline constexpr std::string_view kLauncherSkipTooLarge = "搜索页码超出范围，请缩小搜索条件。";

LauncherRunResult run_launcher_search(const LauncherSearchRequest& request, LauncherResultCollector main);

// The entry of the launcher window's background task: blocks until the run
// and its action worker have ended.
LauncherRunResult search_launcher_page(const Host& host, std::string_view query, LauncherSearchScope scope,
                                       std::uint64_t skip, LauncherCancelToken cancel, SteadyTime start,
                                       LauncherProgressSink sink);

// Store reads of launcher searches in this process (favourite rows, history
// candidates, history details), for checking what the cache spares.
std::uint64_t launcher_store_reads();

}  // namespace vantrell::search
