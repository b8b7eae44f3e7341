#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/store/history_store.h"

// Storing and reading single history records. The store makes no duplicate
// test of its own: capture compares new content with the newest records
// (latest_clip_records) before it stores.
namespace vantrell {

// Stores one record; its id.
Result<std::string> insert_clip_record(HistoryStore& store, const ClipRecord& record);
// Stores the records in one checked transaction: all or none.
Status insert_clip_records(HistoryStore& store, const std::vector<ClipRecord>& records);
// The record with that id, its usage merged; "not found: <id>" without one.
Result<ClipRecord> get_clip_record(HistoryStore& store, std::string_view id);
// At most the 20 newest records, newest first (equal times by sub-index);
// usage not merged.
Result<std::vector<ClipRecord>> latest_clip_records(HistoryStore& store);

// An error text of the newer storage layout as a core error: "NOT_FOUND:"
// followed by the id becomes a not-found error with the rest of the text, any
// other text a core-storage error with the whole text.
Error storage_error_to_core(std::string_view text);
// An error of the newer storage layout as a core error: the layer's own
// refusals as above, any other kind as it is.
Error storage_error_to_core(Error error);

// Adds `id` to a folder's ordered children: nothing when it is listed
// already; appended for a negative position; else inserted at the position
// clamped to the list's length.
void insert_child_id(std::vector<std::string>& children, std::string_view id, std::int32_t position);

}  // namespace vantrell
