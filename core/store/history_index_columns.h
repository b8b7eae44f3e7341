#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/error.h"
#include "core/store/history_index_rows.h"
#include "core/store/history_queries.h"
#include "core/store/history_store.h"

// The unfiltered history index held in memory, in list order, so that the
// list asks for it (or for one page of it) without reading 100,000 rows.
//
// It follows the store like the search index does: the store's own writes
// reach it through the write journal and are read again by id; a change it
// cannot account for (another connection's commit, a write the journal did
// not see, entries dropped from the journal) makes it read every row again.
// It is only read or brought up to date outside a transaction: a rolled-back
// write leaves its journal entry behind, and reading the row again after the
// rollback sees what the file holds.
namespace vantrell {

struct HistoryIndexColumns {
  // By slot; a free slot's row is stale and absent from `order`.
  std::vector<HistoryIndexRow> rows;
  std::vector<std::uint32_t> free_slots;
  std::unordered_map<std::string, std::uint32_t> by_id;
  // The live slots in list order.
  std::vector<std::uint32_t> order;
  bool built = false;
  std::int64_t total_changes = -1;
  std::int64_t data_version = -1;
  std::uint64_t journal_sequence = 0;
  // How often every row was read (the first build included).
  std::uint64_t full_loads = 0;
};

// One stretch of the index in list order and how many rows it has in all.
struct HistoryIndexPage {
  std::vector<HistoryIndexEntry> entries;
  std::size_t total = 0;
};

// The index, from the column set brought up to date first; inside a
// transaction (and for the newer layout) read from the tables. The column
// set holds no texts: a filter here looks at kind and pin state only.
Result<std::vector<HistoryIndexEntry>> history_index_from_columns(HistoryStore& store,
                                                                  const HistoryIndexFilter& filter = {});
// At most `count` entries from position `first` of the unfiltered index.
Result<HistoryIndexPage> query_history_index_page(HistoryStore& store, std::size_t first, std::size_t count);

}  // namespace vantrell
