#include "core/storage_core/items/item_reads.h"

#include <limits>

#include "core/json/json_codec.h"
#include "core/storage_core/items/item_conversions.h"
#include "core/storage_core/items/persisted_time.h"

namespace vantrell {

namespace {

constexpr std::string_view kHistoryOrder = "is_pinned DESC,created_at DESC,sub_index ASC,seq ASC";
constexpr std::string_view kFavoriteOrder = "created_at ASC,seq ASC";

template <class T>
Status take(Result<T> value, T& out) {
  if (!value) return fail(value.error());
  out = std::move(*value);
  return {};
}

std::string select_items(std::string_view tail) {
  std::string sql = "SELECT ";
  sql += kItemColumns;
  sql += " FROM items ";
  sql += tail;
  return sql;
}

// Runs a prepared, bound statement and reads every row.
Result<std::vector<ItemRow>> read_rows(SqlStatement& statement) {
  std::vector<ItemRow> rows;
  for (auto stepped : statement.rows()) {
    if (!stepped) return fail(stepped.error());
    VANTRELL_ASSIGN_OR_RETURN(auto row, item_row_from_sql(statement));
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

Result<ItemRow> item_row_from_sql(const SqlStatement& statement) {
  ItemRow row;
  VANTRELL_ASSIGN_OR_RETURN(auto children, statement.optional_text(18));
  if (children) {
    auto ids = json::from_text<std::vector<std::string>>(*children);
    if (!ids) return item_failure("conversion failure in column 18 (children_json): " + ids.error().message);
    row.children = std::move(*ids);
  }
  VANTRELL_TRY(take(statement.int64(0), row.seq));
  VANTRELL_TRY(take(statement.text(1), row.scope));
  VANTRELL_TRY(take(statement.text(2), row.id));
  VANTRELL_TRY(take(statement.text(3), row.kind));
  VANTRELL_TRY(take(statement.optional_text(4), row.title));
  VANTRELL_TRY(take(statement.optional_text(5), row.icon_override));
  VANTRELL_TRY(take(statement.text(6), row.description));
  VANTRELL_TRY(take(statement.int64(7), row.payload_version));
  VANTRELL_TRY(take(statement.text(8), row.payload_json));
  VANTRELL_TRY(take(statement.text(9), row.source_extensions_json));
  VANTRELL_TRY(take(statement.text(10), row.dedupe_key));
  VANTRELL_TRY(take(statement.text(11), row.source_process));
  VANTRELL_TRY(take(statement.text(12), row.created_at));
  VANTRELL_TRY(take(statement.text(13), row.updated_at));
  VANTRELL_TRY(take(statement.int32(14), row.sub_index));
  VANTRELL_TRY(take(statement.boolean(15), row.is_pinned));
  VANTRELL_TRY(take(statement.text(16), row.revision));
  VANTRELL_TRY(take(statement.optional_text(17), row.owner_parent_id));
  VANTRELL_TRY(take(statement.optional_text(19), row.source_history_id));
  return row;
}

Result<ItemRow> get_item_row(SqlConnection& connection, std::string_view scope, std::string_view id) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement, connection.prepare(select_items("WHERE scope=?1 AND id=?2")));
  VANTRELL_TRY(statement.bind({scope, id}));
  auto stepped = statement.step();
  if (!stepped) return fail(stepped.error());
  if (!*stepped) return item_failure("NOT_FOUND:" + std::string(id));
  return item_row_from_sql(statement);
}

Result<std::vector<ItemRow>> list_item_rows(SqlConnection& connection, std::string_view scope) {
  std::string tail = "WHERE scope=?1 ORDER BY ";
  tail += scope == kHistoryScope ? kHistoryOrder : kFavoriteOrder;
  VANTRELL_ASSIGN_OR_RETURN(auto statement, connection.prepare(select_items(tail)));
  VANTRELL_TRY(statement.bind({scope}));
  return read_rows(statement);
}

Result<std::vector<ClipRecord>> latest_history_items(const NewerLayoutHandle& handle, SqlConnection& connection,
                                                         std::int64_t n) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement,
                            connection.prepare(select_items(
                                "WHERE scope='history' ORDER BY created_at DESC,sub_index ASC,seq ASC LIMIT ?1")));
  VANTRELL_TRY(statement.bind({n}));
  VANTRELL_ASSIGN_OR_RETURN(auto rows, read_rows(statement));
  std::vector<ClipRecord> records;
  records.reserve(rows.size());
  for (const ItemRow& row : rows) {
    VANTRELL_ASSIGN_OR_RETURN(auto record, item_row_to_clip_record(handle, row));
    records.push_back(std::move(record));
  }
  return records;
}

Result<ClipRecord> get_history_item(const NewerLayoutHandle& handle, SqlConnection& connection,
                                        std::string_view id) {
  VANTRELL_ASSIGN_OR_RETURN(auto row, get_item_row(connection, kHistoryScope, id));
  auto record = item_row_to_clip_record(handle, row);
  if (!record) return fail(record.error());
  VANTRELL_ASSIGN_OR_RETURN(auto usage, read_item_usage(connection, "clip_item_" + std::string(id)));
  record->last_access = usage.last_use;
  record->usage_count = usage.count;
  return record;
}

Result<ItemUsage> read_item_usage(SqlConnection& connection, std::string_view key) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement,
                            connection.prepare("SELECT last_use_time,usage_count FROM usage_info WHERE id=?1"));
  VANTRELL_TRY(statement.bind({key}));
  auto stepped = statement.step();
  if (!stepped) return fail(stepped.error());
  if (!*stepped) return ItemUsage{};
  VANTRELL_ASSIGN_OR_RETURN(auto time, statement.optional_text(0));
  VANTRELL_ASSIGN_OR_RETURN(auto count, statement.int64(1));
  ItemUsage usage;
  if (time) {
    VANTRELL_ASSIGN_OR_RETURN(auto parsed, parse_persisted_time(*time));
    usage.last_use = parsed;
  }
  if (count < std::numeric_limits<std::int32_t>::min() || count > std::numeric_limits<std::int32_t>::max()) {
    return item_failure(kUsageCountRangeMessage);
  }
  usage.count = static_cast<std::int32_t>(count);
  return usage;
}

}  // namespace vantrell
