#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_value.h"
#include "core/records/reopen_records.h"
#include "core/store/history_store.h"

// The store's side of the reopen history, the folders the user opened
// recently: the table explorer_record (path, last opening in Unix ms), the
// exclusion rules and the undo record of the last change, both in the
// key-value table. The reopen actions call these operations in one checked
// transaction that they begin and commit themselves, under the store lock.
namespace vantrell {

inline constexpr std::string_view kReopenExclusionsKey = "vantrell.reopen.exclusions.v1";
inline constexpr std::string_view kReopenUndoKey = "vantrell.reopen.undo.v1";

struct ReopenStoreSnapshot {
  std::vector<ReopenHistoryEntry> entries;  // newest first
  std::vector<ReopenExclusion> exclusions;  // as stored
  friend bool operator==(const ReopenStoreSnapshot&, const ReopenStoreSnapshot&) = default;
};

// The outcome of one reopen change: the state after it, the token of its
// undo record (present only when one was written), and the two counts and
// the flag that the calling action passes through unchanged.
struct ReopenChangeResult {
  ReopenStoreSnapshot snapshot;
  std::optional<std::string> undo_token;
  std::uint64_t first_count = 0;
  std::uint64_t second_count = 0;
  bool flag = false;
};

// Every entry, newest first; equal times by path (binary order).
Result<std::vector<ReopenHistoryEntry>> list_explorer_records(HistoryStore& store);
// The stored rules; none without an entry. A stored text that is not a JSON
// array of rules is a JSON error and stays as it is.
Result<std::vector<ReopenExclusion>> load_reopen_exclusions(HistoryStore& store);
Result<ReopenStoreSnapshot> load_reopen_snapshot(HistoryStore& store);
// Deletes each entry only while its row still has the given time; the
// entries actually deleted (a pair given twice counts once).
Result<std::vector<ReopenHistoryEntry>> delete_explorer_records(HistoryStore& store,
                                                                std::span<const ReopenHistoryEntry> entries);
// Writes a new undo record (fresh token) when entries were removed or a rule
// changed, else deletes the undo record; then takes a snapshot.
Result<ReopenChangeResult> finish_reopen_change(HistoryStore& store, std::uint64_t first_count,
                                                std::uint64_t second_count, bool flag,
                                                std::span<const ReopenHistoryEntry> removed,
                                                const std::optional<ReopenRuleUndo>& rule);
// The entries under `entries` of a request's parameters, without repeats.
Result<std::vector<ReopenHistoryEntry>> read_reopen_entries(const json::Value& params);

}  // namespace vantrell
