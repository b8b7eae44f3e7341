#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/date_time.h"
#include "core/records/clip_record.h"
#include "core/sqlite/sqlite_connection.h"
#include "core/storage_core/items/item_row.h"
#include "core/storage_core/items/newer_layout_handle.h"

// Reads of the table `items`, run on the connection as written. List orders:
// history rows pinned first, then newest, then by sub-index, then by
// insertion; every other scope oldest first, then by insertion. A row that
// cannot be read or converted fails the whole read: nothing partial comes
// back.
namespace vantrell {

// The twenty columns of the current result row, strictly typed.
Result<ItemRow> item_row_from_sql(const SqlStatement& statement);

// The row (scope, id); "NOT_FOUND:" + id without one.
Result<ItemRow> get_item_row(SqlConnection& connection, std::string_view scope, std::string_view id);
// Every row of the scope in its list order ("history" exactly takes the
// history order).
Result<std::vector<ItemRow>> list_item_rows(SqlConnection& connection, std::string_view scope);
// The n newest history records (pinned or not), without usage.
Result<std::vector<ClipRecord>> latest_history_items(const NewerLayoutHandle& handle, SqlConnection& connection,
                                                         std::int64_t n);
// One history record with its usage.
Result<ClipRecord> get_history_item(const NewerLayoutHandle& handle, SqlConnection& connection,
                                        std::string_view id);

struct ItemUsage {
  std::optional<UtcDateTime> last_use;
  std::int32_t count = 0;
  friend bool operator==(const ItemUsage&, const ItemUsage&) = default;
};
// The usage under a key ("clip_item_" + id, "favor_item_" + id); never used
// without a row.
Result<ItemUsage> read_item_usage(SqlConnection& connection, std::string_view key);

inline constexpr std::string_view kUsageCountRangeMessage = "Usage count exceeds the supported counter range.";

}  // namespace vantrell
