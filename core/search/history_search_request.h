#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/records/clip_record.h"
#include "core/search/hit_ranges.h"
#include "core/search/record_ranking.h"

// One history list request as the relevance and time-filtered scans answer
// it, and its answer; plus the plain evaluation over loaded records that the
// search index must agree with.
namespace vantrell::search {

struct HistorySearchRequest {
  std::string query;  // prepared (prepare_fuzzy_query); empty for none
  // The category test of the list's type key; empty keeps every record.
  std::function<bool(const ClipRecord&)> category;
  std::unordered_set<std::string> hidden_ids;
  std::int32_t pin_filter = 0;  // 1 pinned only, 2 unpinned only
  std::optional<std::vector<std::string>> process_names;  // absent: no process filter
  std::string foreground_process;
  std::optional<std::int32_t> usage_filter;  // 1 used, 2 never used
  // The creation-time filter; empty keeps every record.
  std::function<bool(const UtcDateTime&)> create_time_passes;
  SortMode sort;
  std::size_t skip = 0;
  std::size_t take = 100;
};

struct HistorySearchResult {
  std::vector<std::string> ranked_ids;  // every record that passed, ranked
  std::vector<std::string> page_ids;
  // Per page record: the hits of the query in its title (or preview text).
  std::vector<std::optional<HitRanges>> page_hits;
  std::size_t total() const { return ranked_ids.size(); }
  friend bool operator==(const HistorySearchResult&, const HistorySearchResult&) = default;
};

// Every filter but the text (hidden, category, pin, process, usage, time).
bool record_passes_plain_filters(const ClipRecord& record, const HistorySearchRequest& request);

// The text the page's hit ranges are found in: the title when present and
// non-empty, else the preview text.
std::string record_hit_text(const ClipRecord& record);

// Loads nothing: the records (in list order) are filtered, matched
// (match_record_text), ranked (rank_records) and paged as they are.
HistorySearchResult evaluate_history_request(std::vector<ClipRecord> records, const HistorySearchRequest& request,
                                             std::size_t max_workers = 0);

}  // namespace vantrell::search
