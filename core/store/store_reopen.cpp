#include "core/store/store_reopen.h"

#include <array>
#include <set>
#include <utility>

#include "core/base/random_bytes.h"
#include "core/json/json_codec.h"
#include "core/storage_core/items/item_row.h"
#include "core/store/document_mode.h"
#include "core/store/store_kv.h"
#include "core/store/store_writer.h"

namespace vantrell {

namespace {

using EntryKey = std::pair<std::string, std::int64_t>;

// A fresh random version-4 UUID for an undo token; the random source's
// failure is returned, never written.
Result<std::string> new_undo_token() {
  std::array<std::uint8_t, 16> bytes{};
  VANTRELL_TRY(fill_random_bytes(bytes));
  return format_uuid_v4(bytes);
}

}  // namespace

Result<std::vector<ReopenHistoryEntry>> list_explorer_records(HistoryStore& store) {
  VANTRELL_ASSIGN_OR_RETURN(
      auto statement,
      prepare_store_statement(store, "SELECT path,update_time FROM explorer_record ORDER BY update_time DESC,path"));
  VANTRELL_TRY(statement.bind({}));
  std::vector<ReopenHistoryEntry> entries;
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto path, statement.text(0));
    VANTRELL_ASSIGN_OR_RETURN(auto time, statement.int64(1));
    entries.push_back({std::move(path), time});
  }
  return entries;
}

Result<std::vector<ReopenExclusion>> load_reopen_exclusions(HistoryStore& store) {
  VANTRELL_ASSIGN_OR_RETURN(auto stored, kv_get(store, kReopenExclusionsKey));
  if (!stored) return std::vector<ReopenExclusion>();
  return read_reopen_exclusion_list(*stored);
}

Result<ReopenStoreSnapshot> load_reopen_snapshot(HistoryStore& store) {
  ReopenStoreSnapshot snapshot;
  VANTRELL_ASSIGN_OR_RETURN(auto entries, list_explorer_records(store));
  snapshot.entries = std::move(entries);
  VANTRELL_ASSIGN_OR_RETURN(auto exclusions, load_reopen_exclusions(store));
  snapshot.exclusions = std::move(exclusions);
  return snapshot;
}

Result<std::vector<ReopenHistoryEntry>> delete_explorer_records(HistoryStore& store,
                                                                std::span<const ReopenHistoryEntry> entries) {
  std::set<EntryKey> seen;
  std::vector<ReopenHistoryEntry> deleted;
  for (const ReopenHistoryEntry& entry : entries) {
    if (!seen.emplace(entry.path, entry.recorded_at).second) continue;
    VANTRELL_ASSIGN_OR_RETURN(
        auto changed, execute_in_writer_scope(store, "DELETE FROM explorer_record WHERE path=?1 AND update_time=?2",
                                              {std::string_view(entry.path), entry.recorded_at}));
    if (changed > 0) deleted.push_back(entry);
  }
  return deleted;
}

Result<ReopenChangeResult> finish_reopen_change(HistoryStore& store, std::uint64_t first_count,
                                                std::uint64_t second_count, bool flag,
                                                std::span<const ReopenHistoryEntry> removed,
                                                const std::optional<ReopenRuleUndo>& rule) {
  ReopenChangeResult result;
  result.first_count = first_count;
  result.second_count = second_count;
  result.flag = flag;
  if (!removed.empty() || rule) {
    VANTRELL_ASSIGN_OR_RETURN(auto token, new_undo_token());
    const ReopenUndoRecord record{token, {removed.begin(), removed.end()}, rule};
    const std::string text = write_reopen_undo_record(record);
    VANTRELL_TRY(execute_in_writer_scope(
        store, "INSERT INTO kv(key,value) VALUES(?1,?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
        {kReopenUndoKey, std::string_view(text)}));
    result.undo_token = std::move(token);
  } else
    VANTRELL_TRY(execute_in_writer_scope(store, "DELETE FROM kv WHERE key=?1", kReopenUndoKey));
  VANTRELL_ASSIGN_OR_RETURN(auto snapshot, load_reopen_snapshot(store));
  result.snapshot = std::move(snapshot);
  return result;
}

Result<std::vector<ReopenHistoryEntry>> read_reopen_entries(const json::Value& params) {
  if (!params.is_object()) return fail(Error::json("reopen request parameters must be an object"));
  const json::Value* listed = params.find("entries");
  if (listed == nullptr) return fail(Error::json("missing field `entries`"));
  if (!listed->is_array()) return fail(json::type_error(*listed, "a sequence"));
  std::set<EntryKey> seen;
  std::vector<ReopenHistoryEntry> entries;
  for (const json::Value& element : *listed->as_array()) {
    VANTRELL_ASSIGN_OR_RETURN(auto entry, json::from_value<ReopenHistoryEntry>(element));
    if (seen.emplace(entry.path, entry.recorded_at).second) entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace vantrell
