#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/base/channel.h"
#include "core/base/clock.h"
#include "core/json/json_value.h"
#include "core/search/host/launcher_link.h"
#include "core/search/launcher_records.h"
#include "core/search/launcher_search_cache.h"

// The automation host's actions in the launcher box: a paged search over
// the pipe link with strict checks of every page, a budget of 2 s per
// search and reuse of answers younger than 750 ms on the same connection;
// the poll through which a search run ranks what the worker found.
namespace vantrell::search {

inline constexpr std::size_t kActionPageMax = 500;
inline constexpr Nanos kActionSearchBudget = std::chrono::seconds(2);
inline constexpr Nanos kActionPageReuse = std::chrono::milliseconds(750);

struct ActionSearchFound {
  std::vector<ActionSearchItem> actions;
  std::uint64_t total = 0;
};
struct ActionSearchCancelled {};
struct ActionSearchFailed {
  std::string error;
};
using ActionSearchOutcome = std::variant<ActionSearchFound, ActionSearchCancelled, ActionSearchFailed>;

// One page as the automation host answers it (object with "Items", "Total",
// "HasMore", or the array of the three); an item is an object of the six
// keys or their array. Keys in the spelling shown or with a lower-case first
// letter; a key given twice fails.
struct ActionSearchPage {
  std::vector<ActionSearchItem> items;
  std::uint64_t total = 0;
  bool has_more = false;
};
std::optional<ActionSearchPage> read_action_search_page(const json::Value& value);

ActionSearchOutcome search_tovrask_actions(const LauncherLink& link, Clock& clock, std::string_view query,
                                           std::uint64_t wanted, LauncherSearchCache& cache,
                                           const LinkCancel& cancelled);

// The thread body: sends one outcome; a receiver that is gone drops it.
void run_action_search_worker(const LauncherLink& link, Clock& clock, std::string query, std::uint64_t wanted,
                              std::shared_ptr<LauncherSearchCache> cache, LinkCancel cancelled,
                              OneshotSender<ActionSearchOutcome> sender);

// The run's side of the actions.
struct ActionSource {
  std::optional<OneshotReceiver<ActionSearchOutcome>> receiver;  // empty once finished
  LauncherResultCollector collector;
  std::optional<LauncherSourceStatus> status;

  bool finished() const { return !receiver.has_value(); }
};

// Takes the outcome without waiting; true when one was received now.
bool poll_action_source(ActionSource& source, std::string_view query);
std::vector<LauncherSourceStatus> action_source_statuses(const ActionSource& source,
                                                         std::vector<LauncherSourceStatus> statuses);

// The row of one action and its ranking time (0 without a valid time).
LauncherResultRow action_result_row(const ActionSearchItem& item);
std::int64_t action_time_ms(const ActionSearchItem& item);

}  // namespace vantrell::search
