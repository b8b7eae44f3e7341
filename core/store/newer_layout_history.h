#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/storage_core/items/item_writes.h"
#include "core/store/history_changes.h"
#include "core/store/history_queries.h"
#include "core/store/history_store.h"
#include "core/store/record_dispatch.h"
#include "core/store/usage_store.h"

// The history operations of a store that holds a newer-layout handle: the
// same operations as on the relational tables, on the item rows of scope
// "history". Every error of the layer reaches the caller through
// storage_error_to_core. Callers check `store.newer_layout` first.
namespace vantrell::newer_layout {

Result<std::int64_t> count_stored_history_rows(HistoryStore& store);

Result<std::string> insert_clip_record(HistoryStore& store, const ClipRecord& record);
Result<ClipRecord> get_clip_record(HistoryStore& store, std::string_view id);
Result<std::vector<ClipRecord>> latest_clip_records(HistoryStore& store);

Result<std::vector<ClipRecord>> load_history_records(HistoryStore& store);
Result<std::vector<HistoryIndexEntry>> query_history_index(HistoryStore& store, const HistoryIndexFilter& filter);
Result<std::unordered_map<std::string, ClipRecord>> load_clip_records_by_ids(HistoryStore& store,
                                                                             std::span<const std::string> ids);
Result<std::vector<ClipRecord>> history_window_records(HistoryStore& store, std::int32_t n);

// The store's title or name patch as the item layer takes it.
TitlePatch title_patch_of(const TextPatch& patch);

Status update_history_record(HistoryStore& store, const ClipRecord& record, const TextPatch& title);
Status delete_clip_record_checked(HistoryStore& store, std::string_view id);
Result<std::uint64_t> delete_clip_records(HistoryStore& store, std::span<const std::string> ids);
Result<HistoryCounts> count_history_items(HistoryStore& store);

Result<UsageValue> read_usage(HistoryStore& store, std::string_view key);
Result<UsageValue> record_usage(HistoryStore& store, std::string_view key);

}  // namespace vantrell::newer_layout
