#include "core/store/history_write_journal.h"

#include "core/store/history_store.h"

namespace vantrell {

void journal_history_write(HistoryStore& store, HistoryWriteKind kind, std::string_view id,
                           std::int64_t changes_before) {
  if (!store.write_journal) return;
  HistoryWriteJournal& journal = *store.write_journal;
  journal.entries.push_back(
      {journal.next_sequence++, kind, std::string(id), changes_before, store.connection.total_changes()});
  while (journal.entries.size() > HistoryWriteJournal::kMaxEntries) journal.entries.pop_front();
}

}  // namespace vantrell
