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
  VANTRELL_TRY(execute_in_writer_scope(store, kInsertClipSql, params));
  journal_history_write(store, HistoryWriteKind::Insert, record.id, before);
  return record.id;
}

Status insert_clip_records(HistoryStore& store, const std::vector<ClipRecord>& records) {
  VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(store));
  for (const ClipRecord& record : records) {
    VANTRELL_TRY(insert_clip_record(store, record));
  }
  return transaction.commit();
}

Result<ClipRecord> get_clip_record(HistoryStore& store, std::string_view id) {
  if (store.newer_layout) return newer_layout::get_clip_record(store, id);
  VANTRELL_ASSIGN_OR_RETURN(auto statement,
                            prepare_store_statement(store, "SELECT extra_json FROM clip_item WHERE id = ?1"));
  VANTRELL_TRY(statement.bind({id}));
  auto row = statement.step();
  if (!row) return fail(row.error());
  if (!*row) return fail(Error::not_found(std::string(id)));
  VANTRELL_ASSIGN_OR_RETURN(auto document, statement.text(0));
  auto record = clip_record_from_json(document);
  if (!record) return fail(record.error());
  statement = SqlStatement();

  VANTRELL_ASSIGN_OR_RETURN(auto usage, read_usage(store, clip_usage_key(id)));
  if (usage.last_use || usage.count > 0) {
    record->last_access = usage.last_use;
    record->usage_count = usage.count;
  }
  return record;
}

Result<std::vector<ClipRecord>> latest_clip_records(HistoryStore& store) {
  if (store.newer_layout) return newer_layout::latest_clip_records(store);
  VANTRELL_ASSIGN_OR_RETURN(
      auto statement,
      prepare_store_statement(store, "SELECT extra_json, id FROM clip_item ORDER BY create_time DESC LIMIT ?1"));
  VANTRELL_TRY(statement.bind({kLatestQueryRows}));
  std::vector<ClipRecord> records;
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto record, read_listed_record(store, statement, 0, 1));
    if (record) records.push_back(std::move(*record));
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

Error storage_error_to_core(Error error) {
  if (error.kind != ErrorKind::CoreStorage) return error;
  return storage_error_to_core(error.message);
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
