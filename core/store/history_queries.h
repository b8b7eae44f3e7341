#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/store/history_store.h"

// The reads behind the history list: the whole history in list order, the
// lightweight index of the rows that pass a filter, records by id, and the
// quick-paste window. List order: pinned first, then creation time
// descending, then sub-index ascending, then insertion order.
//
// A row whose stored document cannot be read is left out of the answer and
// logged once; it does not fail the whole list.
namespace vantrell {

// One row of the history index.
// (The small fields sit together: the whole index is copied per answer.)
struct HistoryIndexEntry {
  std::string id;
  std::string source_process;
  std::int64_t create_time_ms = 0;
  std::optional<std::int64_t> last_access_ms;
  std::int32_t usage_count = 0;
  ClipKind kind = ClipKind::TextClipItem;
  bool pinned = false;
  friend bool operator==(const HistoryIndexEntry&, const HistoryIndexEntry&) = default;
};

// Which rows the index keeps. The caller builds it from the list's filter
// item: `needs_text` says whether the filter looks at the item's text (then a
// row that fails on its body text is tried again on its title), `passes`
// decides for one row (kind, pinned, text: absent when the texts are not
// read or the body is NULL). An empty `passes` keeps every row.
struct HistoryIndexFilter {
  bool needs_text = false;
  std::function<bool(ClipKind kind, bool pinned, std::optional<std::string_view> text)> passes;
};

// Every history record, usage merged, in list order.
Result<std::vector<ClipRecord>> load_history_records(HistoryStore& store);
// The index of every row that passes the filter, in list order (on the
// relational tables: pinned, creation time, insertion order). Unless the
// filter reads texts it is answered from the store's in-memory column set
// (history_index_columns.h), which gives exactly what the tables give.
Result<std::vector<HistoryIndexEntry>> query_history_index(HistoryStore& store, const HistoryIndexFilter& filter);
// The same index read from the tables every time.
Result<std::vector<HistoryIndexEntry>> query_history_index_from_tables(HistoryStore& store,
                                                                       const HistoryIndexFilter& filter);
// The records of the given ids that exist, usage merged; ids are looked up
// 500 per statement.
Result<std::unordered_map<std::string, ClipRecord>> load_clip_records_by_ids(HistoryStore& store,
                                                                             std::span<const std::string> ids);
// The quick-paste window: the n newest unpinned records (n clamped to
// 3 ... 50) followed by every pinned record, usage merged.
Result<std::vector<ClipRecord>> history_window_records(HistoryStore& store, std::int32_t n);

inline constexpr std::size_t kIdsPerStatement = 500;

}  // namespace vantrell
