#include "core/store/history_index_columns.h"

#include <algorithm>
#include <numeric>

#include "core/store/document_mode.h"
#include "core/store/store_connection.h"

namespace vantrell {

namespace {

// Past this many changed rows one sort of the whole order is cheaper than
// placing them one by one.
constexpr std::size_t kPlaceOneByOne = 256;

bool slot_before(const HistoryIndexColumns& columns, std::uint32_t x, std::uint32_t y) {
  return before_in_list_order(columns.rows[x], columns.rows[y]);
}

void sort_order(HistoryIndexColumns& columns) {
  std::sort(columns.order.begin(), columns.order.end(),
            [&](std::uint32_t x, std::uint32_t y) { return slot_before(columns, x, y); });
}

// Reads every row again. The stamps are taken first: a commit of another
// program that lands during the read shows as a newer data version at the
// next use, which reads again.
Status rebuild(HistoryStore& store, HistoryIndexColumns& columns) {
  columns.built = false;
  VANTRELL_ASSIGN_OR_RETURN(auto stamps, read_store_data_version(store));
  const std::uint64_t sequence = store.write_journal ? store.write_journal->next_sequence - 1 : 0;
  VANTRELL_ASSIGN_OR_RETURN(auto rows, read_history_index_rows(store, {}));
  columns.rows = std::move(rows);
  columns.free_slots.clear();
  columns.order.resize(columns.rows.size());
  std::iota(columns.order.begin(), columns.order.end(), std::uint32_t{0});
  columns.by_id.clear();
  columns.by_id.reserve(columns.rows.size());
  bool unique = true;
  for (std::uint32_t slot = 0; slot < columns.rows.size(); ++slot) {
    unique = columns.by_id.emplace(columns.rows[slot].entry.id, slot).second && unique;
  }
  columns.total_changes = stamps.first;
  columns.data_version = stamps.second;
  columns.journal_sequence = sequence;
  ++columns.full_loads;
  // Rows that share an id cannot be followed by id: such a set answers this
  // read only and is read again the next time.
  columns.built = unique;
  return {};
}

// Applies the journal entries written since the last use; false when they do
// not account for every change (the caller then reads everything again).
Result<bool> apply_journal(HistoryStore& store, HistoryIndexColumns& columns, std::int64_t total_changes) {
  if (!store.write_journal) return false;
  const HistoryWriteJournal& journal = *store.write_journal;
  std::vector<std::string> ids;
  std::int64_t expected = columns.total_changes;
  std::uint64_t last_sequence = columns.journal_sequence;
  for (const HistoryWriteEntry& entry : journal.entries) {
    if (entry.sequence <= columns.journal_sequence) continue;
    if (entry.sequence != last_sequence + 1) return false;  // entries were dropped
    if (entry.changes_before != expected) return false;     // a write the journal did not see
    expected = entry.changes_after;
    last_sequence = entry.sequence;
    ids.push_back(entry.id);
  }
  if (expected != total_changes) return false;
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  VANTRELL_ASSIGN_OR_RETURN(auto fresh, read_history_index_rows_by_ids(store, ids));

  // Every written id leaves the order; the ones that still exist come back
  // with what the tables hold now.
  std::vector<bool> leaving(columns.rows.size(), false);
  for (const std::string& id : ids) {
    const auto found = columns.by_id.find(id);
    if (found == columns.by_id.end()) continue;
    leaving[found->second] = true;
    columns.free_slots.push_back(found->second);
    columns.by_id.erase(found);
  }
  std::erase_if(columns.order, [&](std::uint32_t slot) { return leaving[slot]; });
  const bool one_by_one = fresh.size() <= kPlaceOneByOne;
  for (HistoryIndexRow& row : fresh) {
    std::uint32_t slot = 0;
    if (columns.free_slots.empty()) {
      slot = static_cast<std::uint32_t>(columns.rows.size());
      columns.rows.push_back(std::move(row));
    } else {
      slot = columns.free_slots.back();
      columns.free_slots.pop_back();
      columns.rows[slot] = std::move(row);
    }
    if (!columns.by_id.emplace(columns.rows[slot].entry.id, slot).second) return false;
    if (one_by_one) {
      const auto at = std::upper_bound(columns.order.begin(), columns.order.end(), slot,
                                       [&](std::uint32_t x, std::uint32_t y) { return slot_before(columns, x, y); });
      columns.order.insert(at, slot);
    } else {
      columns.order.push_back(slot);
    }
  }
  if (!one_by_one) sort_order(columns);
  columns.total_changes = total_changes;
  columns.journal_sequence = last_sequence;
  return true;
}

// The column set brought up to the store's state.
Result<HistoryIndexColumns*> current_columns(HistoryStore& store) {
  VANTRELL_TRY(refresh_projection_if_changed(store));
  if (!store.index_columns) store.index_columns = std::make_shared<HistoryIndexColumns>();
  HistoryIndexColumns& columns = *store.index_columns;
  VANTRELL_ASSIGN_OR_RETURN(auto stamps, read_store_data_version(store));
  if (columns.built && stamps.second == columns.data_version) {
    if (stamps.first == columns.total_changes) return &columns;
    columns.built = false;  // stays so when the journal cannot be applied
    auto applied = apply_journal(store, columns, stamps.first);
    if (applied && *applied) {
      columns.built = true;
      return &columns;
    }
  }
  VANTRELL_TRY(rebuild(store, columns));
  return &columns;
}

bool read_from_tables(const HistoryStore& store) {
  return static_cast<bool>(store.newer_layout) || !store.connection.is_autocommit();
}

}  // namespace

Result<std::vector<HistoryIndexEntry>> history_index_from_columns(HistoryStore& store,
                                                                  const HistoryIndexFilter& filter) {
  if (read_from_tables(store)) return query_history_index_from_tables(store, filter);
  VANTRELL_ASSIGN_OR_RETURN(auto* columns, current_columns(store));
  std::vector<HistoryIndexEntry> entries;
  entries.reserve(columns->order.size());
  for (const std::uint32_t slot : columns->order) {
    const HistoryIndexEntry& entry = columns->rows[slot].entry;
    if (!filter.passes || filter.passes(entry.kind, entry.pinned, std::nullopt)) entries.push_back(entry);
  }
  return entries;
}

Result<HistoryIndexPage> query_history_index_page(HistoryStore& store, std::size_t first, std::size_t count) {
  HistoryIndexPage page;
  if (read_from_tables(store)) {
    VANTRELL_ASSIGN_OR_RETURN(auto entries, query_history_index_from_tables(store, {}));
    page.total = entries.size();
    const std::size_t begin = std::min(first, entries.size());
    const std::size_t end = begin + std::min(count, entries.size() - begin);
    page.entries.assign(std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(begin)),
                        std::make_move_iterator(entries.begin() + static_cast<std::ptrdiff_t>(end)));
    return page;
  }
  VANTRELL_ASSIGN_OR_RETURN(auto* columns, current_columns(store));
  page.total = columns->order.size();
  const std::size_t begin = std::min(first, page.total);
  const std::size_t end = begin + std::min(count, page.total - begin);
  page.entries.reserve(end - begin);
  for (std::size_t i = begin; i < end; ++i) page.entries.push_back(columns->rows[columns->order[i]].entry);
  return page;
}

}  // namespace vantrell
