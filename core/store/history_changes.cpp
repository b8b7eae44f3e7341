#include "core/store/history_changes.h"

#include <algorithm>

#include "core/store/clip_row.h"
#include "core/store/document_mode.h"
#include "core/store/history_queries.h"
#include "core/store/history_window.h"
#include "core/store/newer_layout_history.h"
#include "core/store/store_kv.h"
#include "core/store/store_writer.h"

namespace vantrell {

namespace {

constexpr std::string_view kUpdateClipSql =
    "UPDATE clip_item SET kind=?2, title=?3, body_text=?4, html_data=?5, file_paths=?6, image_path=?7,\n"
    "is_top=?8, create_time=?9, update_time=?10, source_process=?11, content_hash=?12, last_access=?13, "
    "usage_count=?14, extra_json=?15\n"
    "WHERE id=?1";

Result<std::int32_t> count_where(HistoryStore& store, std::string_view sql) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement, prepare_store_statement(store, sql));
  auto row = statement.step();
  if (!row) return fail(row.error());
  if (!*row) return fail(sql_no_row_error());
  return statement.int32(0);
}

}  // namespace

Status update_clip_record(HistoryStore& store, const ClipRecord& record) {
  if (store.newer_layout) return newer_layout::update_history_record(store, record, TextPatch{});
  VANTRELL_TRY(check_document_revision(store, "clip_item", record.id, record.storage_revision));
  const ClipRowTexts texts = encode_clip_row(record);
  const auto params = clip_row_params(record, texts);
  const std::int64_t before = store.connection.total_changes();
  VANTRELL_TRY(execute_in_writer_scope(store, kUpdateClipSql, params));
  journal_history_write(store, HistoryWriteKind::Update, record.id, before);
  return {};
}

Result<std::uint64_t> delete_clip_record(HistoryStore& store, std::string_view id) {
  const std::int64_t before = store.connection.total_changes();
  VANTRELL_ASSIGN_OR_RETURN(auto deleted, execute_in_writer_scope(store, "DELETE FROM clip_item WHERE id = ?1", id));
  if (deleted > 0) {
    const std::string marker = std::string(kFileHistoryMissingKeyPrefix) + std::string(id);
    VANTRELL_TRY(execute_in_writer_scope(store, "DELETE FROM kv WHERE key=?1", marker));
  }
  journal_history_write(store, HistoryWriteKind::Delete, id, before);
  return deleted;
}

Status delete_clip_record_checked(HistoryStore& store, std::string_view id) {
  if (store.newer_layout) return newer_layout::delete_clip_record_checked(store, id);
  VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(store));
  VANTRELL_ASSIGN_OR_RETURN(auto deleted, delete_clip_record(store, id));
  if (deleted == 0) return fail(Error::not_found(std::string(id)));
  return transaction.commit();
}

Result<std::uint64_t> delete_clip_records(HistoryStore& store, std::span<const std::string> ids) {
  if (store.newer_layout) return newer_layout::delete_clip_records(store, ids);
  VANTRELL_ASSIGN_OR_RETURN(auto transaction, begin_checked_transaction(store));
  std::uint64_t total = 0;
  for (const std::string& id : ids) {
    VANTRELL_ASSIGN_OR_RETURN(auto deleted, delete_clip_record(store, id));
    total += deleted;
  }
  VANTRELL_TRY(transaction.commit());
  return total;
}

Result<HistoryCounts> count_history_items(HistoryStore& store) {
  if (store.newer_layout) return newer_layout::count_history_items(store);
  VANTRELL_ASSIGN_OR_RETURN(auto pinned, count_where(store, "SELECT COUNT(*) FROM clip_item WHERE is_top = 1"));
  VANTRELL_ASSIGN_OR_RETURN(auto unpinned, count_where(store, "SELECT COUNT(*) FROM clip_item WHERE is_top = 0"));
  return HistoryCounts{unpinned, pinned};
}

Result<std::vector<std::string>> trim_history(HistoryStore& store, std::int32_t limit) {
  const auto keep = static_cast<std::size_t>(std::max<std::int32_t>(limit, 1));
  VANTRELL_ASSIGN_OR_RETURN(auto records, load_history_records(store));
  std::erase_if(records, [](const ClipRecord& record) { return record.is_top; });
  sort_newest_first(records);
  std::vector<std::string> doomed;
  for (std::size_t i = keep; i < records.size(); ++i) doomed.push_back(std::move(records[i].id));
  VANTRELL_TRY(delete_clip_records(store, doomed));
  return doomed;
}

}  // namespace vantrell
