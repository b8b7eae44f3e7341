#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/clip_record.h"
#include "core/records/favor_record.h"

// The records the launcher box's search, its action search and its window
// share: result rows, source statuses, the ranking collector and pages.
namespace vantrell {

// Scopes of the launcher box: 0 all, 1 favourites, 2 history, 3 actions.
enum class LauncherSearchScope : std::uint8_t { All = 0, Favorites = 1, History = 2, Actions = 3 };

// "clip", "history", "clipboard" → History; "favor", "favorite",
// "favorites" → Favorites; "action", "actions" → Actions; else All
// (trimmed, ASCII case ignored).
LauncherSearchScope launcher_scope_from_text(std::string_view text);
// "all", "favorite", "clipboard", "action".
std::string_view launcher_scope_name(LauncherSearchScope scope);

}  // namespace vantrell

namespace vantrell::search {

// Sources of rows: 1 favourites, 2 history, 3 automation-host actions.
inline constexpr std::uint8_t kSourceFavorites = 1;
inline constexpr std::uint8_t kSourceHistory = 2;
inline constexpr std::uint8_t kSourceActions = 3;

// What invoking a row acts on: kind 1 favourite, 2 history item, 3 action,
// 0 nothing.
struct LauncherTarget {
  std::uint8_t kind = 0;
  std::string id;
  friend bool operator==(const LauncherTarget&, const LauncherTarget&) = default;
};

struct LauncherResultRow {
  std::string id;
  std::string kind;  // ClipKind name
  std::string title;
  std::string context;
  std::string time;  // RFC 3339 in UTC with "+00:00", or empty
  LauncherTarget target;
  bool is_folder = false;
  std::uint8_t source = 0;
  friend bool operator==(const LauncherResultRow&, const LauncherResultRow&) = default;
};

struct LauncherSourceStatus {
  std::optional<std::string> message;
  bool ok = true;
  std::uint8_t source = 0;
  friend bool operator==(const LauncherSourceStatus&, const LauncherSourceStatus&) = default;
};
// {message, ok exactly when there is no message, source}.
LauncherSourceStatus source_status(std::uint8_t source, std::optional<std::string> message);

inline constexpr std::size_t kLauncherPageSize = 100;
inline constexpr std::size_t kLauncherCollectorCapacity = 5100;
inline constexpr std::uint64_t kLauncherMaxSkip = 5000;

struct LauncherCollectorEntry {
  LauncherResultRow row;
  std::int64_t time_ms = 0;
  std::uint64_t insertion = 0;
  std::int32_t score = 0;
};

// Keeps the best `capacity` pushes, ranked by higher score, then later time,
// then smaller insertion number. `entries` is in no particular order.
struct LauncherResultCollector {
  std::string query;
  std::vector<LauncherCollectorEntry> entries;
  std::uint64_t skip = 0;
  std::uint64_t take = kLauncherPageSize;
  std::uint64_t matched = 0;
  std::uint64_t inserted = 0;
  std::size_t capacity = kLauncherCollectorCapacity;
};

// Whether `a` ranks before `b`.
bool ranks_before(const LauncherCollectorEntry& a, const LauncherCollectorEntry& b);

// Adds 80 to a favourite's score, counts the push, numbers it and keeps it
// within the capacity (replacing the last-ranked entry when it ranks above).
void push_launcher_result(LauncherResultCollector& collector, LauncherResultRow row, std::int32_t score,
                          std::int64_t time_ms);

struct LauncherSearchPage {
  std::vector<LauncherResultRow> rows;
  std::vector<LauncherSourceStatus> statuses;
  std::uint64_t total = 0;
  std::uint64_t skip = 0;
  std::uint64_t take = kLauncherPageSize;
  bool has_more = false;
  friend bool operator==(const LauncherSearchPage&, const LauncherSearchPage&) = default;
};

struct LauncherSearchSnapshot {
  LauncherSearchPage page;
  std::uint64_t elapsed_ms = 0;
  bool final = false;
};

// One page from the main collector and the action collector: both pools
// ranked together, the actions numbered after the main collector's pushes.
LauncherSearchPage merge_launcher_page(const LauncherResultCollector& main, const LauncherResultCollector* actions,
                                       std::vector<LauncherSourceStatus> statuses);

}  // namespace vantrell::search
