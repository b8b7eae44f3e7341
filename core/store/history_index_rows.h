#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/store/history_queries.h"
#include "core/store/history_store.h"

// The history index as read from the relational tables, with what each row
// sorts by, for the in-memory column set that answers the unfiltered index
// (history_index_columns.h) and for checking it against the tables.
namespace vantrell {

// One index row and its place in list order: the stored pin flag (larger
// first), the creation time (newest first), the row id (insertion order).
struct HistoryIndexRow {
  HistoryIndexEntry entry;
  std::int64_t is_top = 0;
  std::int64_t row_id = 0;
};

inline bool before_in_list_order(const HistoryIndexRow& x, const HistoryIndexRow& y) {
  if (x.is_top != y.is_top) return x.is_top > y.is_top;
  if (x.entry.create_time_ms != y.entry.create_time_ms) return x.entry.create_time_ms > y.entry.create_time_ms;
  return x.row_id < y.row_id;
}

// Every row that passes the filter, in list order, read from the tables.
Result<std::vector<HistoryIndexRow>> read_history_index_rows(HistoryStore& store, const HistoryIndexFilter& filter);
// The rows of the given ids that exist, in no particular order; ids are
// looked up kIdsPerStatement per statement.
Result<std::vector<HistoryIndexRow>> read_history_index_rows_by_ids(HistoryStore& store,
                                                                    std::span<const std::string> ids);

}  // namespace vantrell
