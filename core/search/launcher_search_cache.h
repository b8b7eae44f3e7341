#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.h"
#include "core/store/history_queries.h"
#include "core/search/launcher_matcher.h"
#include "core/search/launcher_records.h"

// What the launcher search keeps between runs: favourite and history
// candidates, history details and the last two ranked result sets, all tied
// to a validity stamp of the store (any write empties it), and the recent
// answers of the automation-host action search. Every operation runs with
// the cache's lock held and does in-memory work only.
namespace vantrell::search {

// One favourite or history item as the search ranks it. Immutable and
// shared; a history candidate's "other" field is prepared once, lazily.
struct LauncherCandidate {
  LauncherResultRow row;
  std::int64_t time_ms = 0;
  std::shared_ptr<const HistoryMatchIndex> history;
  std::shared_ptr<const FavoriteMatchIndex> favorite;
};
using SharedCandidate = std::shared_ptr<const LauncherCandidate>;
using SharedCandidateList = std::shared_ptr<const std::vector<SharedCandidate>>;
// Lightweight history candidates, newest first.
using SharedHistoryList = std::shared_ptr<const std::vector<HistoryIndexEntry>>;

// (total changes of the connection, "PRAGMA main.data_version").
struct LauncherCacheStamp {
  std::uint64_t total_changes = 0;
  std::uint64_t data_version = 0;
  friend bool operator==(const LauncherCacheStamp&, const LauncherCacheStamp&) = default;
};

// Text bytes a candidate carries, saturating.
std::uint64_t favorite_text_bytes(const FavorRecord& favorite);
std::uint64_t history_text_bytes(const ClipRecord& record);

inline constexpr std::size_t kMaxCachedDetails = 10'000;
inline constexpr std::size_t kMaxCachedFavorites = 10'000;
inline constexpr std::uint64_t kMaxCachedBytes = 8ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxCachedItemBytes = 64 * 1024;
inline constexpr std::size_t kMaxFinalPages = 2;

struct FinalPageEntry {
  std::string query;
  std::vector<LauncherSourceStatus> statuses;
  std::set<std::string, std::less<>> excluded;
  LauncherSearchScope scope = LauncherSearchScope::All;
  std::shared_ptr<const LauncherResultCollector> collector;
};

struct FoundFinalPage {
  std::shared_ptr<const LauncherResultCollector> collector;
  std::vector<LauncherSourceStatus> statuses;
};

// One action of the automation host's answer.
struct ActionSearchItem {
  std::string id;
  std::string title;
  std::string description;
  std::string context;
  std::optional<std::uint32_t> score;
  std::optional<std::string> last_edit_time_utc;
  friend bool operator==(const ActionSearchItem&, const ActionSearchItem&) = default;
};

// A recent answer of the action search; usable for 750 ms and only with the
// connection that produced it.
struct ActionPageEntry {
  std::string query;
  std::vector<ActionSearchItem> actions;
  SteadyTime stored_at{};
  std::weak_ptr<const void> connection;
  std::uint64_t total = 0;
};
inline constexpr std::size_t kMaxActionPages = 2;

struct LauncherCacheContents {
  bool valid = false;
  LauncherCacheStamp stamp;
  std::vector<std::string> root_order;
  std::map<std::string, SharedCandidate, std::less<>> details;
  SharedCandidateList favorite_candidates;
  SharedHistoryList history_candidates;
  std::uint64_t total_bytes = 0;
  std::uint64_t favorite_bytes = 0;
  std::deque<FinalPageEntry> final_pages;  // newest first
  std::deque<ActionPageEntry> action_pages;  // newest first; only the action search touches it
};

// One per host; shared by every launcher search.
struct LauncherSearchCache {
  std::mutex mutex;
  LauncherCacheContents contents;
};

// The operations below take the contents with the cache's lock held.
void validate_launcher_search_cache(LauncherCacheContents& cache, LauncherCacheStamp stamp,
                                    const std::vector<std::string>& root_order);
SharedCandidate lookup_launcher_search_detail(const LauncherCacheContents& cache, LauncherCacheStamp stamp,
                                              std::string_view id);
SharedCandidateList favorite_candidates_for(const LauncherCacheContents& cache, LauncherCacheStamp stamp,
                                            const std::vector<std::string>& root_order);
bool store_favorite_candidates(LauncherCacheContents& cache, LauncherCacheStamp stamp,
                               const std::vector<std::string>& root_order, SharedCandidateList list,
                               std::uint64_t bytes);
SharedHistoryList history_candidates_for(const LauncherCacheContents& cache, LauncherCacheStamp stamp);
void store_history_candidates(LauncherCacheContents& cache, LauncherCacheStamp stamp, SharedHistoryList list);
void add_history_detail(LauncherCacheContents& cache, LauncherCacheStamp stamp, const std::string& id,
                        SharedCandidate candidate, std::uint64_t bytes);
std::optional<FoundFinalPage> find_final_page(const LauncherCacheContents& cache, std::string_view query,
                                              LauncherSearchScope scope,
                                              const std::set<std::string, std::less<>>& excluded);
void store_final_page(LauncherCacheContents& cache, LauncherCacheStamp stamp,
                      const std::vector<std::string>& root_order, FinalPageEntry entry);

}  // namespace vantrell::search
