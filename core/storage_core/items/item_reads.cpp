#include "core/storage_core/items/item_reads.h"

#include <limits>

#include "core/json/json_codec.h"
#include "core/storage_core/items/item_conversions.h"
#include "core/storage_core/items/persisted_time.h"

namespace vantrell {

namespace {

constexpr std::string_view kHistoryOrder = "is_pinned DESC,created_at DESC,sub_index ASC,seq ASC";
constexpr std::string_view kFavoriteOrder = "created_at ASC,seq ASC";

std::unexpected<std::string> failure(const Error& error) { return std::unexpected(error.message); }

template <class T>
std::expected<void, std::string> take(Result<T> value, T& out) {
  if (!value) return failure(value.error());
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
ItemResult<std::vector<ItemRow>> read_rows(SqlStatement& statement) {
  std::vector<ItemRow> rows;
  for (auto stepped : statement.rows()) {
    if (!stepped) return failure(stepped.error());
    auto row = item_row_from_sql(statement);
    if (!row) return std::unexpected(row.error());
    rows.push_back(std::move(*row));
  }
  return rows;
}

}  // namespace

ItemResult<ItemRow> item_row_from_sql(const SqlStatement& statement) {
  ItemRow row;
  auto children = statement.optional_text(18);
  if (!children) return failure(children.error());
  if (*children) {
    auto ids = json::from_text<std::vector<std::string>>(**children);
    if (!ids) return std::unexpected("conversion failure in column 18 (children_json): " + ids.error().message);
    row.children = std::move(*ids);
  }
  std::expected<void, std::string> read;
  if (read = take(statement.int64(0), row.seq); !read) return std::unexpected(read.error());
  if (read = take(statement.text(1), row.scope); !read) return std::unexpected(read.error());
  if (read = take(statement.text(2), row.id); !read) return std::unexpected(read.error());
  if (read = take(statement.text(3), row.kind); !read) return std::unexpected(read.error());
  if (read = take(statement.optional_text(4), row.title); !read) return std::unexpected(read.error());
  if (read = take(statement.optional_text(5), row.icon_override); !read) return std::unexpected(read.error());
  if (read = take(statement.text(6), row.description); !read) return std::unexpected(read.error());
  if (read = take(statement.int64(7), row.payload_version); !read) return std::unexpected(read.error());
  if (read = take(statement.text(8), row.payload_json); !read) return std::unexpected(read.error());
  if (read = take(statement.text(9), row.source_extensions_json); !read) return std::unexpected(read.error());
  if (read = take(statement.text(10), row.dedupe_key); !read) return std::unexpected(read.error());
  if (read = take(statement.text(11), row.source_process); !read) return std::unexpected(read.error());
  if (read = take(statement.text(12), row.created_at); !read) return std::unexpected(read.error());
  if (read = take(statement.text(13), row.updated_at); !read) return std::unexpected(read.error());
  if (read = take(statement.int32(14), row.sub_index); !read) return std::unexpected(read.error());
  if (read = take(statement.boolean(15), row.is_pinned); !read) return std::unexpected(read.error());
  if (read = take(statement.text(16), row.revision); !read) return std::unexpected(read.error());
  if (read = take(statement.optional_text(17), row.owner_parent_id); !read) return std::unexpected(read.error());
  if (read = take(statement.optional_text(19), row.source_history_id); !read) return std::unexpected(read.error());
  return row;
}

ItemResult<ItemRow> get_item_row(SqlConnection& connection, std::string_view scope, std::string_view id) {
  auto statement = connection.prepare(select_items("WHERE scope=?1 AND id=?2"));
  if (!statement) return failure(statement.error());
  if (auto bound = statement->bind({scope, id}); !bound) return failure(bound.error());
  auto stepped = statement->step();
  if (!stepped) return failure(stepped.error());
  if (!*stepped) return std::unexpected("NOT_FOUND:" + std::string(id));
  return item_row_from_sql(*statement);
}

ItemResult<std::vector<ItemRow>> list_item_rows(SqlConnection& connection, std::string_view scope) {
  std::string tail = "WHERE scope=?1 ORDER BY ";
  tail += scope == kHistoryScope ? kHistoryOrder : kFavoriteOrder;
  auto statement = connection.prepare(select_items(tail));
  if (!statement) return failure(statement.error());
  if (auto bound = statement->bind({scope}); !bound) return failure(bound.error());
  return read_rows(*statement);
}

ItemResult<std::vector<ClipRecord>> latest_history_items(const NewerLayoutHandle& handle, SqlConnection& connection,
                                                         std::int64_t n) {
  auto statement =
      connection.prepare(select_items("WHERE scope='history' ORDER BY created_at DESC,sub_index ASC,seq ASC LIMIT ?1"));
  if (!statement) return failure(statement.error());
  if (auto bound = statement->bind({n}); !bound) return failure(bound.error());
  auto rows = read_rows(*statement);
  if (!rows) return std::unexpected(rows.error());
  std::vector<ClipRecord> records;
  records.reserve(rows->size());
  for (const ItemRow& row : *rows) {
    auto record = item_row_to_clip_record(handle, row);
    if (!record) return std::unexpected(record.error());
    records.push_back(std::move(*record));
  }
  return records;
}

ItemResult<ClipRecord> get_history_item(const NewerLayoutHandle& handle, SqlConnection& connection,
                                        std::string_view id) {
  auto row = get_item_row(connection, kHistoryScope, id);
  if (!row) return std::unexpected(row.error());
  auto record = item_row_to_clip_record(handle, *row);
  if (!record) return std::unexpected(record.error());
  auto usage = read_item_usage(connection, "clip_item_" + std::string(id));
  if (!usage) return std::unexpected(usage.error());
  record->last_access = usage->last_use;
  record->usage_count = usage->count;
  return record;
}

ItemResult<ItemUsage> read_item_usage(SqlConnection& connection, std::string_view key) {
  auto statement = connection.prepare("SELECT last_use_time,usage_count FROM usage_info WHERE id=?1");
  if (!statement) return failure(statement.error());
  if (auto bound = statement->bind({key}); !bound) return failure(bound.error());
  auto stepped = statement->step();
  if (!stepped) return failure(stepped.error());
  if (!*stepped) return ItemUsage{};
  auto time = statement->optional_text(0);
  if (!time) return failure(time.error());
  auto count = statement->int64(1);
  if (!count) return failure(count.error());
  ItemUsage usage;
  if (*time) {
    auto parsed = parse_persisted_time(**time);
    if (!parsed) return std::unexpected(parsed.error());
    usage.last_use = *parsed;
  }
  if (*count < std::numeric_limits<std::int32_t>::min() || *count > std::numeric_limits<std::int32_t>::max()) {
    return std::unexpected(std::string(kUsageCountRangeMessage));
  }
  usage.count = static_cast<std::int32_t>(*count);
  return usage;
}

}  // namespace vantrell
