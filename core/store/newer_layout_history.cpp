#include "core/store/newer_layout_history.h"

#include <algorithm>
#include <limits>

#include "core/base/text.h"
#include "core/model/history_window_selection.h"
#include "core/model/core_item_type.h"
#include "core/storage_core/items/item_conversions.h"
#include "core/storage_core/items/item_reads.h"
#include "core/storage_core/items/persisted_time.h"
#include "core/store/history_records.h"
#include "core/store/store_writer.h"

namespace vantrell::newer_layout {

namespace {

constexpr std::int64_t kLatestRecords = 20;

constexpr std::string_view kIndexColumns =
    "SELECT i.id,i.kind,i.is_pinned,i.source_process,i.created_at,u.last_use_time,COALESCE(u.usage_count,0)";
constexpr std::string_view kIndexTexts =
    ",COALESCE(json_extract(i.payload_json,'$.text'),json_extract(i.payload_json,'$.url'),"
    "json_extract(i.payload_json,'$.command'),json_extract(i.payload_json,'$.data')),COALESCE(i.title,CASE WHEN "
    "i.kind='link' THEN json_extract(i.payload_json,'$.sourceTitle') END)";
constexpr std::string_view kIndexTail =
    " FROM items i LEFT JOIN usage_info u ON u.id='clip_item_'||i.id WHERE i.scope='history' ORDER BY "
    "i.is_pinned DESC,i.created_at DESC,i.sub_index ASC,i.seq ASC";

const NewerLayoutHandle& handle_of(const HistoryStore& store) { return *store.newer_layout; }

std::unexpected<Error> layer_fail(Error error) { return fail(storage_error_to_core(std::move(error))); }

// The text a filter sees: none for NULL, empty for bytes that are not UTF-8.
std::optional<std::string_view> filter_text(const SqlStatement& statement, int column) {
  auto raw = statement.raw_text(column);
  if (!raw) return std::nullopt;
  if (!text::is_valid_utf8(*raw)) return std::string_view();
  return raw;
}

Result<std::int64_t> persisted_ms(std::string_view text) {
  auto time = parse_persisted_time(text);
  if (!time) return layer_fail(time.error());
  return time->unix_ms();
}

}  // namespace

TitlePatch title_patch_of(const TextPatch& patch) {
  switch (patch.op) {
    case TextPatch::Op::Keep:
      return std::nullopt;
    case TextPatch::Op::Clear:
      return std::optional<std::string>();
    case TextPatch::Op::Set:
      return std::optional<std::string>(patch.text);
  }
  return std::nullopt;
}

Result<std::int64_t> count_stored_history_rows(HistoryStore& store) {
  return store.connection.query_int64("SELECT count(*) FROM items WHERE scope='history'");
}

Result<std::string> insert_clip_record(HistoryStore& store, const ClipRecord& record) {
  auto row = new_item_row(handle_of(store), record, kHistoryScope);
  if (!row) return layer_fail(row.error());
  auto inserted = run_in_core_writer_scope(store, WriterHolder::HistoryItems, [&](SqlConnection& connection) {
    return insert_item_row(handle_of(store), connection, *row);
  });
  if (!inserted) return layer_fail(inserted.error());
  return record.id;
}

Result<ClipRecord> get_clip_record(HistoryStore& store, std::string_view id) {
  auto record = get_history_item(handle_of(store), store.connection, id);
  if (!record) return layer_fail(record.error());
  return std::move(*record);
}

Result<std::vector<ClipRecord>> latest_clip_records(HistoryStore& store) {
  auto records = latest_history_items(handle_of(store), store.connection, kLatestRecords);
  if (!records) return layer_fail(records.error());
  return std::move(*records);
}

Result<std::vector<ClipRecord>> load_history_records(HistoryStore& store) {
  auto rows = list_item_rows(store.connection, kHistoryScope);
  if (!rows) return layer_fail(rows.error());
  std::vector<ClipRecord> records;
  records.reserve(rows->size());
  for (const ItemRow& row : *rows) {
    auto record = item_row_to_clip_record(handle_of(store), row);
    if (!record) return layer_fail(record.error());
    auto usage = read_item_usage(store.connection, clip_usage_key(row.id));
    if (!usage) return layer_fail(usage.error());
    record->last_access = usage->last_use;
    record->usage_count = usage->count;
    records.push_back(std::move(*record));
  }
  return records;
}

Result<std::vector<HistoryIndexEntry>> query_history_index(HistoryStore& store, const HistoryIndexFilter& filter) {
  const bool with_texts = filter.needs_text;
  std::string sql(kIndexColumns);
  if (with_texts) sql += kIndexTexts;
  sql += kIndexTail;
  VANTRELL_ASSIGN_OR_RETURN(auto statement, store.connection.prepare(sql));
  std::vector<HistoryIndexEntry> entries;
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto kind_text, statement.text_view(1));
    auto kind = parse_core_item_type(kind_text);
    if (!kind) return layer_fail(kind.error());
    VANTRELL_ASSIGN_OR_RETURN(auto pinned, statement.boolean(2));

    if (filter.passes) {
      bool passes = filter.passes(*kind, pinned, with_texts ? filter_text(statement, 7) : std::nullopt);
      if (!passes && with_texts) passes = filter.passes(*kind, pinned, filter_text(statement, 8));
      if (!passes) continue;
    }

    HistoryIndexEntry entry;
    entry.kind = *kind;
    entry.pinned = pinned;
    VANTRELL_ASSIGN_OR_RETURN(auto id, statement.text(0));
    entry.id = std::move(id);
    VANTRELL_ASSIGN_OR_RETURN(auto source, statement.text(3));
    entry.source_process = std::move(source);
    VANTRELL_ASSIGN_OR_RETURN(auto created, statement.text_view(4));
    VANTRELL_ASSIGN_OR_RETURN(auto created_ms, persisted_ms(created));
    entry.create_time_ms = created_ms;
    VANTRELL_ASSIGN_OR_RETURN(auto last_use, statement.optional_text(5));
    if (last_use) {
      VANTRELL_ASSIGN_OR_RETURN(auto last_ms, persisted_ms(*last_use));
      entry.last_access_ms = last_ms;
    }
    VANTRELL_ASSIGN_OR_RETURN(auto count, statement.int64(6));
    if (count < std::numeric_limits<std::int32_t>::min() || count > std::numeric_limits<std::int32_t>::max()) {
      return fail(Error::core_storage(std::string(kUsageCountRangeMessage)));
    }
    entry.usage_count = static_cast<std::int32_t>(count);
    entries.push_back(std::move(entry));
  }
  return entries;
}

Result<std::unordered_map<std::string, ClipRecord>> load_clip_records_by_ids(HistoryStore& store,
                                                                             std::span<const std::string> ids) {
  std::unordered_map<std::string, ClipRecord> records;
  for (const std::string& id : ids) {
    auto record = get_history_item(handle_of(store), store.connection, id);
    if (!record) {
      if (record.error().message.starts_with("NOT_FOUND:")) continue;
      return layer_fail(record.error());
    }
    records.insert_or_assign(id, std::move(*record));
  }
  return records;
}

Result<std::vector<ClipRecord>> history_window_records(HistoryStore& store, std::int32_t n) {
  VANTRELL_ASSIGN_OR_RETURN(auto records, newer_layout::load_history_records(store));
  return select_history_window(records, std::clamp<std::int32_t>(n, 3, 50));
}

Status update_history_record(HistoryStore& store, const ClipRecord& record, const TextPatch& title) {
  auto updated = update_history_item(handle_of(store), store.connection, record, title_patch_of(title));
  if (!updated) return layer_fail(updated.error());
  return {};
}

Status delete_clip_record_checked(HistoryStore& store, std::string_view id) {
  const std::string ids[] = {std::string(id)};
  VANTRELL_ASSIGN_OR_RETURN(auto deleted, newer_layout::delete_clip_records(store, ids));
  if (deleted != 1) return fail(Error::not_found(std::string(id)));
  return {};
}

Result<std::uint64_t> delete_clip_records(HistoryStore& store, std::span<const std::string> ids) {
  auto deleted = delete_item_rows(handle_of(store), store.connection, kHistoryScope, ids);
  if (!deleted) return layer_fail(deleted.error());
  return *deleted;
}

Result<HistoryCounts> count_history_items(HistoryStore& store) {
  VANTRELL_ASSIGN_OR_RETURN(
      auto statement,
      store.connection.prepare(
          "SELECT COALESCE(sum(is_pinned=0),0),COALESCE(sum(is_pinned=1),0) FROM items WHERE scope='history'"));
  auto row = statement.step();
  if (!row) return fail(row.error());
  if (!*row) return fail(sql_no_row_error());
  VANTRELL_ASSIGN_OR_RETURN(auto unpinned, statement.int32(0));
  VANTRELL_ASSIGN_OR_RETURN(auto pinned, statement.int32(1));
  return HistoryCounts{unpinned, pinned};
}

Result<UsageValue> read_usage(HistoryStore& store, std::string_view key) {
  auto usage = read_item_usage(store.connection, key);
  if (!usage) return layer_fail(usage.error());
  return UsageValue{usage->last_use, usage->count};
}

Result<UsageValue> record_usage(HistoryStore& store, std::string_view key) {
  WriterHolder holder;
  if (key.starts_with(kClipUsagePrefix) && key.size() > kClipUsagePrefix.size()) {
    holder = WriterHolder::HistoryItems;
  } else if (key.starts_with(kFavorUsagePrefix) && key.size() > kFavorUsagePrefix.size()) {
    holder = WriterHolder::Favorites;
  } else {
    return fail(Error::core_storage("Unknown usage key cannot be written by a normal repository."));
  }
  auto recorded = run_in_core_writer_scope(store, holder, [&](SqlConnection& connection) -> Result<ItemUsage> {
    VANTRELL_ASSIGN_OR_RETURN(auto now, format_persisted_time(store.clock->now_utc()));
    VANTRELL_ASSIGN_OR_RETURN(
        auto changed,
        connection.execute(
            "INSERT INTO usage_info(id,last_use_time,usage_count) VALUES(?1,?2,1) ON CONFLICT(id) DO UPDATE SET "
            "last_use_time=excluded.last_use_time,usage_count=usage_info.usage_count+1 WHERE "
            "usage_info.usage_count<2147483647",
            {key, std::string_view(now)}));
    if (changed != 1) return item_failure(kUsageLimitMessage);
    return read_item_usage(connection, key);
  });
  if (!recorded) return layer_fail(recorded.error());
  return UsageValue{recorded->last_use, recorded->count};
}

}  // namespace vantrell::newer_layout
