#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

// The ids of history records written through this connection, in order, so
// that an in-memory copy of the history can follow the store's own writes
// without reading everything again. Each entry carries the connection's
// change counter before and after its write: a gap between one entry's
// "after" and the next one's "before" is a change the journal did not see,
// and a reader must then read everything again.
namespace vantrell {

enum class HistoryWriteKind : std::uint8_t { Insert, Update, Delete, Usage };

struct HistoryWriteEntry {
  std::uint64_t sequence = 0;
  HistoryWriteKind kind = HistoryWriteKind::Update;
  std::string id;
  std::int64_t changes_before = 0;
  std::int64_t changes_after = 0;
};

struct HistoryWriteJournal {
  // Older entries are dropped past this many; a reader that has not caught
  // up by then reads everything again.
  static constexpr std::size_t kMaxEntries = 4096;
  std::deque<HistoryWriteEntry> entries;
  std::uint64_t next_sequence = 1;
};

struct HistoryStore;

// Called by the store's write doors after a successful write.
void journal_history_write(HistoryStore& store, HistoryWriteKind kind, std::string_view id,
                           std::int64_t changes_before);

}  // namespace vantrell
