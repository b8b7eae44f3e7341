#include "core/store/history_queries.h"

#include <algorithm>
#include <limits>

#include "core/base/text.h"
#include "core/model/history_window_selection.h"
#include "core/store/clip_kind_text.h"
#include "core/store/clip_row.h"
#include "core/store/document_mode.h"
#include "core/store/history_index_columns.h"
#include "core/store/history_index_rows.h"
#include "core/store/history_window.h"
#include "core/store/newer_layout_history.h"
#include "core/store/persisted_time.h"
#include "core/store/usage_store.h"

namespace vantrell {

namespace {

// The count is kept as stored and checked only when a record takes it: a
// stray row of a record that no longer exists must not fail the read.
struct UsageRow {
  std::optional<UtcDateTime> last_use;
  std::int64_t count = 0;
  int count_column = 0;
};

Result<std::int32_t> usage_count_of(const UsageRow& row) {
  if (row.count < std::numeric_limits<std::int32_t>::min() || row.count > std::numeric_limits<std::int32_t>::max()) {
    return fail(sql_integer_range_error(row.count_column, row.count));
  }
  return static_cast<std::int32_t>(row.count);
}

// The usage rows of history records, by record id.
Result<std::unordered_map<std::string, UsageRow>> load_clip_usage(HistoryStore& store) {
  VANTRELL_ASSIGN_OR_RETURN(
      auto statement,
      prepare_store_statement(store, "SELECT id, last_use_time, usage_count FROM usage_info WHERE id GLOB ?1"));
  const std::string pattern = std::string(kClipUsagePrefix) + "*";
  VANTRELL_TRY(statement.bind({std::string_view(pattern)}));
  std::unordered_map<std::string, UsageRow> usage;
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto id, statement.text_view(0));
    if (!id.starts_with(kClipUsagePrefix)) continue;
    VANTRELL_ASSIGN_OR_RETURN(auto time, statement.int64(1));
    VANTRELL_ASSIGN_OR_RETURN(auto count, statement.int64(2));
    // The last use only tells "never used" from the count being 0.
    const std::int32_t used = count == 0 ? 0 : 1;
    usage[std::string(id.substr(kClipUsagePrefix.size()))] = UsageRow{usage_last_use_time(time, used), count, 2};
  }
  return usage;
}

// List order among whole records: pinned first, newest first, sub-index.
void sort_in_list_order(std::vector<ClipRecord>& records) {
  std::stable_sort(records.begin(), records.end(), [](const ClipRecord& a, const ClipRecord& b) {
    if (a.is_top != b.is_top) return a.is_top;
    if (a.create_time != b.create_time) return a.create_time > b.create_time;
    return a.sub_index < b.sub_index;
  });
}

// The text a filter sees: none for NULL, empty for bytes that are not UTF-8.
std::optional<std::string_view> filter_text(const SqlStatement& statement, int column) {
  auto raw = statement.raw_text(column);
  if (!raw) return std::nullopt;
  if (!text::is_valid_utf8(*raw)) return std::string_view();
  return raw;
}

std::optional<std::int64_t> ms_of(const std::optional<UtcDateTime>& time) {
  if (!time) return std::nullopt;
  return time->unix_ms();
}

std::string in_list_sql(std::size_t count) {
  std::string sql =
      "SELECT c.extra_json, u.id IS NOT NULL, u.last_use_time, u.usage_count, c.id FROM clip_item c LEFT JOIN "
      "usage_info u ON u.id='clip_item_' || c.id WHERE c.id IN (";
  for (std::size_t i = 0; i < count; ++i) sql += i == 0 ? "?" : ",?";
  sql += ')';
  return sql;
}

constexpr std::string_view kWindowSql =
    "WITH boundary AS ( SELECT create_time FROM clip_item WHERE is_top=0 ORDER BY create_time DESC LIMIT 1 OFFSET ?1 "
    "), candidates AS ( SELECT rowid AS order_row, id, is_top, create_time, extra_json FROM clip_item WHERE is_top=0 "
    "AND create_time >= COALESCE((SELECT create_time FROM boundary), -9223372036854775808) UNION ALL SELECT rowid AS "
    "order_row, id, is_top, create_time, extra_json FROM clip_item WHERE is_top=1 ) SELECT c.extra_json, "
    "u.last_use_time, u.usage_count, c.id FROM candidates c LEFT JOIN usage_info u ON u.id='clip_item_' || c.id "
    "ORDER BY c.is_top DESC, c.create_time DESC, c.order_row ASC";

Result<std::size_t> count_history_rows(HistoryStore& store) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement, prepare_store_statement(store, "SELECT count(*) FROM clip_item"));
  auto row = statement.step();
  if (!row) return fail(row.error());
  if (!*row) return fail(sql_no_row_error());
  VANTRELL_ASSIGN_OR_RETURN(auto count, statement.int64(0));
  return static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
}

}  // namespace

Result<std::vector<ClipRecord>> load_history_records(HistoryStore& store) {
  if (store.newer_layout) return newer_layout::load_history_records(store);
  std::vector<ClipRecord> records;
  {
    VANTRELL_ASSIGN_OR_RETURN(
        auto statement,
        prepare_store_statement(
            store, "SELECT extra_json, id FROM clip_item ORDER BY is_top DESC, create_time DESC, rowid ASC"));
    for (auto row : statement.rows()) {
      if (!row) return fail(row.error());
      VANTRELL_ASSIGN_OR_RETURN(auto record, read_listed_record(store, statement, 0, 1));
      if (record) records.push_back(std::move(*record));
    }
  }
  VANTRELL_ASSIGN_OR_RETURN(auto usage, load_clip_usage(store));
  for (ClipRecord& record : records) {
    auto found = usage.find(record.id);
    if (found == usage.end()) continue;
    VANTRELL_ASSIGN_OR_RETURN(auto count, usage_count_of(found->second));
    record.last_access = found->second.last_use;
    record.usage_count = count;
  }
  sort_in_list_order(records);
  return records;
}

namespace {

// The columns every index read starts with, and what each row reads of them.
constexpr std::string_view kIndexColumnsSql =
    "SELECT c.id, c.kind, c.is_top, c.source_process, c.create_time, c.last_access, c.usage_count, c.rowid";
constexpr int kIndexColumns = 8;

// One row of an index read; `usage` is the record's usage row, when it has
// one (it replaces the columns' values).
Result<HistoryIndexRow> read_index_row(const SqlStatement& statement, ClipKind kind, std::int64_t is_top,
                                       const UsageRow* usage) {
  VANTRELL_ASSIGN_OR_RETURN(auto id, statement.text_view(0));
  VANTRELL_ASSIGN_OR_RETURN(auto source, statement.text_view(3));
  VANTRELL_ASSIGN_OR_RETURN(auto created, statement.int64(4));
  HistoryIndexRow row;
  HistoryIndexEntry& entry = row.entry;
  entry.id = id;
  entry.kind = kind;
  entry.pinned = is_top != 0;
  entry.source_process = source;
  entry.create_time_ms = created;
  if (usage) {
    VANTRELL_ASSIGN_OR_RETURN(auto count, usage_count_of(*usage));
    entry.usage_count = count;
    entry.last_access_ms = ms_of(usage->last_use);
  } else {
    VANTRELL_ASSIGN_OR_RETURN(auto last_access, statement.optional_int64(5));
    VANTRELL_ASSIGN_OR_RETURN(auto count, statement.int32(6));
    entry.last_access_ms = last_access;
    entry.usage_count = count;
  }
  row.is_top = is_top;
  VANTRELL_ASSIGN_OR_RETURN(row.row_id, statement.int64(7));
  return row;
}

}  // namespace

Result<std::vector<HistoryIndexRow>> read_history_index_rows(HistoryStore& store, const HistoryIndexFilter& filter) {
  // The rows are read in insertion order and put in list order here, and
  // usage is merged from one read of the usage rows: on a large history this
  // costs a fraction of walking the table in index order and joining every
  // row. Most histories are inserted in time order, so the reversed scan
  // order usually is list order already and the sort is only a check.
  VANTRELL_ASSIGN_OR_RETURN(auto usage, load_clip_usage(store));

  const bool with_texts = filter.needs_text;
  // Only the columns the entry needs; every one read costs on each row.
  std::string sql(kIndexColumnsSql);
  if (with_texts) sql += ", c.body_text, c.title";
  sql += " FROM clip_item c ORDER BY c.rowid";
  VANTRELL_ASSIGN_OR_RETURN(auto statement, prepare_store_statement(store, sql));

  std::vector<HistoryIndexRow> rows;
  if (!filter.passes) {
    // Every row is kept: room for all of them at once spares the copies of a
    // growing list. The count comes from the smallest index, not the table.
    VANTRELL_ASSIGN_OR_RETURN(auto count, count_history_rows(store));
    rows.reserve(count);
  }
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto kind_text, statement.text_view(1));
    const ClipKind kind = parse_clip_kind(kind_text);
    VANTRELL_ASSIGN_OR_RETURN(auto is_top, statement.int64(2));
    const bool pinned = is_top != 0;

    if (filter.passes) {
      const std::optional<std::string_view> body = with_texts ? filter_text(statement, kIndexColumns) : std::nullopt;
      bool passes = filter.passes(kind, pinned, body);
      if (!passes && with_texts) passes = filter.passes(kind, pinned, filter_text(statement, kIndexColumns + 1));
      if (!passes) continue;
    }

    const UsageRow* used = nullptr;
    if (!usage.empty()) {
      VANTRELL_ASSIGN_OR_RETURN(auto id, statement.text_view(0));
      auto found = usage.find(std::string(id));
      if (found != usage.end()) used = &found->second;
    }
    VANTRELL_ASSIGN_OR_RETURN(auto index_row, read_index_row(statement, kind, is_top, used));
    rows.push_back(std::move(index_row));
  }

  // Small keys are sorted, not the rows: newest insertion first, pinned rows
  // (few) taken to the front: in an ordinary history that is the order
  // sought. Rows arrive by row id, so a row's position is its insertion order.
  struct ListKey {
    std::int64_t is_top;
    std::int64_t create_time;
    std::size_t row;
  };
  const auto before = [](const ListKey& x, const ListKey& y) {
    if (x.is_top != y.is_top) return x.is_top > y.is_top;
    if (x.create_time != y.create_time) return x.create_time > y.create_time;
    return x.row < y.row;
  };
  std::vector<ListKey> keys;
  keys.reserve(rows.size());
  for (std::size_t i = rows.size(); i-- > 0;) keys.push_back({rows[i].is_top, rows[i].entry.create_time_ms, i});
  std::stable_partition(keys.begin(), keys.end(), [](const ListKey& key) { return key.is_top > 0; });
  if (!std::is_sorted(keys.begin(), keys.end(), before)) std::sort(keys.begin(), keys.end(), before);
  std::vector<HistoryIndexRow> sorted;
  sorted.reserve(rows.size());
  for (const ListKey& key : keys) sorted.push_back(std::move(rows[key.row]));
  return sorted;
}

Result<std::vector<HistoryIndexRow>> read_history_index_rows_by_ids(HistoryStore& store,
                                                                    std::span<const std::string> ids) {
  std::vector<HistoryIndexRow> rows;
  std::vector<SqlParam> params;
  for (std::size_t start = 0; start < ids.size(); start += kIdsPerStatement) {
    const std::size_t count = std::min(kIdsPerStatement, ids.size() - start);
    std::string sql(kIndexColumnsSql);
    sql += ", u.id IS NOT NULL, u.last_use_time, u.usage_count FROM clip_item c LEFT JOIN usage_info u ON "
           "u.id='clip_item_' || c.id WHERE c.id IN (";
    for (std::size_t i = 0; i < count; ++i) sql += i == 0 ? "?" : ",?";
    sql += ')';
    VANTRELL_ASSIGN_OR_RETURN(auto statement, prepare_store_statement(store, sql));
    params.clear();
    for (std::size_t i = 0; i < count; ++i) params.emplace_back(std::string_view(ids[start + i]));
    VANTRELL_TRY(statement.bind(params));
    for (auto row : statement.rows()) {
      if (!row) return fail(row.error());
      VANTRELL_ASSIGN_OR_RETURN(auto kind_text, statement.text_view(1));
      VANTRELL_ASSIGN_OR_RETURN(auto is_top, statement.int64(2));
      VANTRELL_ASSIGN_OR_RETURN(auto joined, statement.boolean(kIndexColumns));
      std::optional<UsageRow> usage;
      if (joined) {
        // Read as the whole-table read reads the usage rows.
        VANTRELL_ASSIGN_OR_RETURN(auto time, statement.int64(kIndexColumns + 1));
        VANTRELL_ASSIGN_OR_RETURN(auto uses, statement.int64(kIndexColumns + 2));
        usage = UsageRow{usage_last_use_time(time, uses == 0 ? 0 : 1), uses, 2};
      }
      VANTRELL_ASSIGN_OR_RETURN(auto index_row,
                                read_index_row(statement, parse_clip_kind(kind_text), is_top, usage ? &*usage : nullptr));
      rows.push_back(std::move(index_row));
    }
  }
  return rows;
}

Result<std::vector<HistoryIndexEntry>> query_history_index_from_tables(HistoryStore& store,
                                                                       const HistoryIndexFilter& filter) {
  if (store.newer_layout) return newer_layout::query_history_index(store, filter);
  VANTRELL_ASSIGN_OR_RETURN(auto rows, read_history_index_rows(store, filter));
  std::vector<HistoryIndexEntry> entries;
  entries.reserve(rows.size());
  for (HistoryIndexRow& row : rows) entries.push_back(std::move(row.entry));
  return entries;
}

Result<std::vector<HistoryIndexEntry>> query_history_index(HistoryStore& store, const HistoryIndexFilter& filter) {
  // The column set holds no texts: a filter that reads them goes to the tables.
  if (!filter.needs_text && !store.newer_layout) return history_index_from_columns(store, filter);
  return query_history_index_from_tables(store, filter);
}

Result<std::unordered_map<std::string, ClipRecord>> load_clip_records_by_ids(HistoryStore& store,
                                                                             std::span<const std::string> ids) {
  if (store.newer_layout) return newer_layout::load_clip_records_by_ids(store, ids);
  std::unordered_map<std::string, ClipRecord> records;
  std::vector<SqlParam> params;
  for (std::size_t start = 0; start < ids.size(); start += kIdsPerStatement) {
    const std::size_t count = std::min(kIdsPerStatement, ids.size() - start);
    VANTRELL_ASSIGN_OR_RETURN(auto statement, prepare_store_statement(store, in_list_sql(count)));
    params.clear();
    for (std::size_t i = 0; i < count; ++i) params.emplace_back(std::string_view(ids[start + i]));
    VANTRELL_TRY(statement.bind(params));
    for (auto row : statement.rows()) {
      if (!row) return fail(row.error());
      VANTRELL_ASSIGN_OR_RETURN(auto record, read_listed_record(store, statement, 0, 4));
      if (!record) continue;
      VANTRELL_ASSIGN_OR_RETURN(auto joined, statement.boolean(1));
      if (joined) {
        VANTRELL_ASSIGN_OR_RETURN(auto time, statement.optional_int64(2));
        VANTRELL_ASSIGN_OR_RETURN(auto count_value, statement.optional_int32(3));
        const std::int32_t uses = count_value.value_or(0);
        const bool used = (time && *time != 0) || uses != 0;
        record->usage_count = uses;
        record->last_access = used ? utc_from_unix_ms(time.value_or(0)) : std::nullopt;
      }
      std::string id = record->id;
      records.insert_or_assign(std::move(id), std::move(*record));
    }
  }
  return records;
}

Result<std::vector<ClipRecord>> history_window_records(HistoryStore& store, std::int32_t n) {
  if (store.newer_layout) return newer_layout::history_window_records(store, n);
  const std::int32_t limit = std::clamp<std::int32_t>(n, 3, 50);
  VANTRELL_ASSIGN_OR_RETURN(auto statement, prepare_store_statement(store, kWindowSql));
  VANTRELL_TRY(statement.bind({std::int64_t{limit - 1}}));
  std::vector<ClipRecord> records;
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto record, read_listed_record(store, statement, 0, 3));
    if (!record) continue;
    VANTRELL_ASSIGN_OR_RETURN(auto count, statement.optional_int32(2));
    if (count) {
      VANTRELL_ASSIGN_OR_RETURN(auto time, statement.optional_int64(1));
      record->usage_count = *count;
      record->last_access = (time && (*time != 0 || *count != 0)) ? utc_from_unix_ms(*time) : std::nullopt;
    }
    records.push_back(std::move(*record));
  }
  return select_history_window(records, limit);
}

}  // namespace vantrell
