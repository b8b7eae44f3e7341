#include "core/search/history_search_request.h"

#include <algorithm>

#include "core/model/record_text_forms.h"
#include "core/search/parallel_map.h"

namespace vantrell::search {

bool record_passes_plain_filters(const ClipRecord& record, const HistorySearchRequest& request) {
  if (!request.hidden_ids.empty() && request.hidden_ids.contains(record.id)) return false;
  if (request.category && !request.category(record)) return false;
  if (request.pin_filter == 1 && !record.is_top) return false;
  if (request.pin_filter == 2 && record.is_top) return false;
  if (request.process_names &&
      !process_matches_filter(record.source_process_name, request.process_names, request.foreground_process)) {
    return false;
  }
  if (request.usage_filter == 1 && record.usage_count <= 0) return false;
  if (request.usage_filter == 2 && record.usage_count > 0) return false;
  if (request.create_time_passes && !request.create_time_passes(record.create_time)) return false;
  return true;
}

std::string record_hit_text(const ClipRecord& record) {
  if (record.title && !record.title->empty()) return *record.title;
  return record_preview_text(record);
}

HistorySearchResult evaluate_history_request(std::vector<ClipRecord> records, const HistorySearchRequest& request,
                                             std::size_t max_workers) {
  const std::vector<char> keep = parallel_map(
      records,
      [&](const ClipRecord& r) -> char {
        return record_passes_plain_filters(r, request) && match_record_text(r, request.query) ? 1 : 0;
      },
      max_workers);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!keep[i]) continue;
    if (kept != i) records[kept] = std::move(records[i]);
    ++kept;
  }
  records.resize(kept);
  rank_records(records, request.sort, request.query, max_workers);
  HistorySearchResult result;
  result.ranked_ids.reserve(records.size());
  for (const ClipRecord& r : records) result.ranked_ids.push_back(r.id);
  const std::size_t end = std::min(records.size(), request.skip + request.take);
  for (std::size_t i = request.skip; i < end; ++i) {
    result.page_ids.push_back(records[i].id);
    result.page_hits.push_back(request.query.empty() ? std::nullopt
                                                     : fuzzy_hit_ranges(record_hit_text(records[i]), request.query));
  }
  return result;
}

}  // namespace vantrell::search
