#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/store/history_store.h"

// Changing, deleting, trimming and counting existing history records.
namespace vantrell {

// Replaces the stored row of the record (after the revision check). An id
// without a row changes nothing.
Status update_clip_record(HistoryStore& store, const ClipRecord& record);
// Deletes one row and its file-history marker; the number of rows deleted
// (0 or 1). Opens no transaction: the caller provides one.
Result<std::uint64_t> delete_clip_record(HistoryStore& store, std::string_view id);
// Deletes one record in its own transaction; "not found: <id>" without a row.
Status delete_clip_record_checked(HistoryStore& store, std::string_view id);
// Deletes the records in one transaction; the number of rows deleted.
Result<std::uint64_t> delete_clip_records(HistoryStore& store, std::span<const std::string> ids);

struct HistoryCounts {
  std::int32_t unpinned = 0;
  std::int32_t pinned = 0;
  friend bool operator==(const HistoryCounts&, const HistoryCounts&) = default;
};
Result<HistoryCounts> count_history_items(HistoryStore& store);

// Deletes the oldest unpinned records beyond `limit` (at least 1 is kept);
// pinned records are never trimmed and do not count. The deleted ids, in the
// trim's order (newest first).
Result<std::vector<std::string>> trim_history(HistoryStore& store, std::int32_t limit);

}  // namespace vantrell
