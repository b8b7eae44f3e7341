#include "core/store/document_mode.h"

#include <fmt/format.h>

namespace vantrell {

Error document_mode_unavailable(std::string_view database_path) {
  return Error::sqlite(
      fmt::format("旧版文档数据库暂不支持在本版本中打开；未转换或替换原数据库。数据库路径={}。", database_path));
}

std::string rewrite_projection_sql(bool document_mode, std::string_view sql) {
  // The projection's renaming joins here together with document mode.
  (void)document_mode;
  return std::string(sql);
}

std::string store_sql(const HistoryStore& store, std::string_view sql) {
  return rewrite_projection_sql(is_document_mode(store), sql);
}

Status refresh_projection_if_changed(HistoryStore& store) {
  if (!is_document_mode(store)) return {};
  if (store.load_message) return fail(Error::sqlite(*store.load_message));
  return fail(document_mode_unavailable(store.database_path));
}

Status check_store_writable(HistoryStore& store) {
  if (!is_document_mode(store)) return {};
  if (store.load_message) return fail(Error::sqlite(*store.load_message));
  return fail(document_mode_unavailable(store.database_path));
}

Status check_transaction_snapshot(HistoryStore& store) {
  if (!is_document_mode(store)) return {};
  return fail(document_mode_unavailable(store.database_path));
}

Result<std::int64_t> query_data_version(HistoryStore& store) {
  return store.connection.query_int64("PRAGMA main.data_version");
}

Result<SqlStatement> prepare_store_statement(HistoryStore& store, std::string_view sql) {
  if (auto refreshed = refresh_projection_if_changed(store); !refreshed) return fail(refreshed.error());
  if (!is_document_mode(store)) return store.connection.prepare(sql);
  return store.connection.prepare(store_sql(store, sql));
}

Status check_document_revision(HistoryStore& store, std::string_view table, std::string_view id,
                               const std::optional<std::string>& expected_revision) {
  if (!is_document_mode(store)) return {};
  (void)table;
  (void)id;
  (void)expected_revision;
  return fail(document_mode_unavailable(store.database_path));
}

Status inherit_source_document(HistoryStore& store, std::string_view source_table, std::string_view source_id,
                               const FavorRecord& favorite) {
  if (store.newer_layout) return fail(newer_layout_unavailable());
  if (!is_document_mode(store)) return {};
  (void)source_table;
  (void)source_id;
  (void)favorite;
  return fail(document_mode_unavailable(store.database_path));
}

}  // namespace vantrell
