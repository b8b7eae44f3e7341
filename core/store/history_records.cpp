#include "core/store/history_records.h"

#include <algorithm>

#include "core/store/clip_row.h"
#include "core/store/document_mode.h"
#include "core/store/history_window.h"
#include "core/store/newer_layout_history.h"
#include "core/store/store_writer.h"
#include "core/store/usage_store.h"

namespace vantrell {

namespace {

constexpr std::string_view kInsertClipSql =
    "INSERT INTO clip_item (id, kind, title, body_text, html_data, file_paths, image_path, is_top, create_time, "
    "update_time, source_process, content_hash, last_access, usage_count, extra_json) VALUES "
    "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15)";

// Capture compares new content with this many of the newest records.
constexpr std::int64_t kLatestQueryRows = 40;
constexpr std::size_t kLatestRecords = 20;

}  // namespace

Result<std::string> insert_clip_record(HistoryStore& store, const ClipRecord& record) {
  if (store.newer_layout) return newer_layout::insert_clip_record(store, record);
  const ClipRowTexts texts = encode_clip_row(record);
  const auto params = clip_row_params(record, texts);
  const std::int64_t before = store.connection.total_changes();
  if (auto inserted = execute_in_writer_scope(store, kInsertClipSql, params); !inserted) return fail(inserted.error());
  journal_history_write(store, HistoryWriteKind::Insert, record.id, before);
  return record.id;
}

Status insert_clip_records(HistoryStore& store, const std::vector<ClipRecord>& records) {
  auto transaction = begin_checked_transaction(store);
  if (!transaction) return fail(transaction.error());
  for (const ClipRecord& record : records) {
    if (auto inserted = insert_clip_record(store, record); !inserted) return fail(inserted.error());
  }
  return transaction->commit();
}

Result<ClipRecord> get_clip_record(HistoryStore& store, std::string_view id) {
  if (store.newer_layout) return newer_layout::get_clip_record(store, id);
  auto statement = prepare_store_statement(store, "SELECT extra_json FROM clip_item WHERE id = ?1");
  if (!statement) return fail(statement.error());
  if (auto bound = statement->bind({id}); !bound) return fail(bound.error());
  auto row = statement->step();
  if (!row) return fail(row.error());
  if (!*row) return fail(Error::not_found(std::string(id)));
  auto document = statement->text(0);
  if (!document) return fail(document.error());
  auto record = clip_record_from_json(*document);
  if (!record) return fail(record.error());
  *statement = SqlStatement();

  auto usage = read_usage(store, clip_usage_key(id));
  if (!usage) return fail(usage.error());
  if (usage->last_use || usage->count > 0) {
    record->last_access = usage->last_use;
    record->usage_count = usage->count;
  }
  return record;
}

Result<std::vector<ClipRecord>> latest_clip_records(HistoryStore& store) {
  if (store.newer_layout) return newer_layout::latest_clip_records(store);
  auto statement =
      prepare_store_statement(store, "SELECT extra_json, id FROM clip_item ORDER BY create_time DESC LIMIT ?1");
  if (!statement) return fail(statement.error());
  if (auto bound = statement->bind({kLatestQueryRows}); !bound) return fail(bound.error());
  std::vector<ClipRecord> records;
  for (auto row : statement->rows()) {
    if (!row) return fail(row.error());
    auto record = read_listed_record(store, *statement, 0, 1);
    if (!record) return fail(record.error());
    if (*record) records.push_back(std::move(**record));
  }
  sort_newest_first(records);
  if (records.size() > kLatestRecords) records.resize(kLatestRecords);
  return records;
}

Error storage_error_to_core(std::string_view text) {
  constexpr std::string_view kNotFound = "NOT_FOUND:";
  if (text.starts_with(kNotFound)) return Error::not_found(std::string(text.substr(kNotFound.size())));
  return Error::core_storage(std::string(text));
}

void insert_child_id(std::vector<std::string>& children, std::string_view id, std::int32_t position) {
  if (std::find(children.begin(), children.end(), id) != children.end()) return;
  if (position < 0) {
    children.emplace_back(id);
    return;
  }
  const auto at = std::min(static_cast<std::size_t>(position), children.size());
  children.emplace(children.begin() + static_cast<std::ptrdiff_t>(at), id);
}

}  // namespace vantrell
