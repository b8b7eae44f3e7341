#include "core/store/document_mode.h"

#include <fmt/format.h>

#include "core/base/text.h"
#include "core/earlier_edition/write_document.h"
#include "core/store/document_json.h"
#include "core/store/legacy_tables.h"
#include "core/store/newer_layout_favorites.h"
#include "core/store/projection_columns.h"
#include "core/store/projection_rebuild.h"
#include "core/store/projection_triggers.h"
#include "core/store/store_writer.h"

namespace vantrell {

namespace {

Status refuse_while_loading(const HistoryStore& store) {
  if (store.load_message) return fail(Error::sqlite(*store.load_message));
  return {};
}

Result<std::string> row_token_expression(SqlConnection& connection, std::string_view table) {
  VANTRELL_ASSIGN_OR_RETURN(auto columns, table_columns(connection, table));
  return std::string(columns_contain(columns, "rowtoken") ? "RowToken" : "NULL");
}

Result<std::string> query_text(SqlConnection& connection, const std::string& sql, std::string_view id) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement, connection.prepare(sql));
  VANTRELL_TRY(statement.bind({id}));
  auto row = statement.step();
  if (!row) return fail(row.error());
  if (!*row) return fail(sql_no_row_error());
  return statement.text(0);
}

// Points the document's id member (the first spelled "id" in any letter
// case, else a new "Id" at the end) at `id`.
void set_document_id(json::Object& document, std::string_view id) {
  for (json::Member& member : document.members()) {
    if (text::equals_ascii_ci(member.key, "id")) {
      member.value = json::Value(std::string(id));
      return;
    }
  }
  document.push_back("Id", json::Value(std::string(id)));
}

Status set_write_gate(SqlConnection& connection, bool gated, int permit) {
  if (!gated) return {};
  VANTRELL_TRY(
      connection.execute(fmt::format("UPDATE {} SET Permit={} WHERE TableName='favor_item'", kWriteGateTable, permit)));
  return {};
}

}  // namespace

std::string store_sql(const HistoryStore& store, std::string_view sql) {
  return rewrite_projection_sql(is_document_mode(store), sql);
}

Status refresh_projection_if_changed(HistoryStore& store) {
  if (!is_document_mode(store)) return {};
  VANTRELL_TRY(refuse_while_loading(store));
  if (!store.loaded || !store.connection.is_autocommit()) return {};
  VANTRELL_ASSIGN_OR_RETURN(auto version, query_data_version(store));
  if (version == store.last_data_version) return {};
  return rebuild_projection_cache(store, true);
}

Status check_store_writable(HistoryStore& store) {
  if (!is_document_mode(store)) return {};
  VANTRELL_TRY(refuse_while_loading(store));
  if (store.loaded && store.connection.is_autocommit()) {
    VANTRELL_ASSIGN_OR_RETURN(auto version, query_data_version(store));
    if (version != store.last_data_version) return fail(Error::sqlite(std::string(kOutsideChangeMessage)));
  }
  VANTRELL_ASSIGN_OR_RETURN(auto isolated,
                            store.connection.query_int64("SELECT EXISTS(SELECT 1 FROM korv.vantrell_document_errors)"));
  if (isolated != 0) return fail(Error::sqlite(std::string(kRecoveryReadOnlyMessage)));
  return {};
}

Status check_transaction_snapshot(HistoryStore& store) {
  if (!is_document_mode(store)) return {};
  // The first read of the deferred transaction takes its snapshot of the
  // file; the version read next belongs to that snapshot.
  VANTRELL_TRY(store.connection.query_int64("SELECT count(*) FROM main.sqlite_master"));
  VANTRELL_ASSIGN_OR_RETURN(auto version, query_data_version(store));
  if (version != store.last_data_version) return fail(Error::sqlite(std::string(kTransactionConflictMessage)));
  return {};
}

Result<std::int64_t> query_data_version(HistoryStore& store) {
  return store.connection.query_int64("PRAGMA main.data_version");
}

Result<SqlStatement> prepare_store_statement(HistoryStore& store, std::string_view sql) {
  VANTRELL_TRY(refresh_projection_if_changed(store));
  if (!is_document_mode(store)) return store.connection.prepare(sql);
  return store.connection.prepare(store_sql(store, sql));
}

Result<DocumentRecoveryReport> list_document_errors(HistoryStore& store) {
  VANTRELL_TRY(refresh_projection_if_changed(store));
  DocumentRecoveryReport report;
  if (is_document_mode(store)) {
    VANTRELL_ASSIGN_OR_RETURN(
        auto statement,
        store.connection.prepare("SELECT source,id,reason FROM korv.vantrell_document_errors ORDER BY source,id"));
    for (auto row : statement.rows()) {
      if (!row) return fail(row.error());
      DocumentIssue issue;
      for (auto [index, field] : {std::pair{0, &issue.table}, std::pair{1, &issue.id}, std::pair{2, &issue.reason}}) {
        VANTRELL_ASSIGN_OR_RETURN(auto text, statement.text(index));
        *field = std::move(text);
      }
      report.issues.push_back(std::move(issue));
    }
  }
  report.read_only = !report.issues.empty();
  report.isolated_rows = static_cast<std::int64_t>(report.issues.size());
  return report;
}

json::Value document_recovery_report_to_value(const DocumentRecoveryReport& report) {
  json::Array issues;
  issues.reserve(report.issues.size());
  for (const DocumentIssue& issue : report.issues) {
    json::Object object;
    object.push_back("table", json::Value(issue.table));
    object.push_back("id", json::Value(issue.id));
    object.push_back("reason", json::Value(issue.reason));
    issues.emplace_back(std::move(object));
  }
  json::Object value;
  value.push_back("readOnly", json::Value(report.read_only));
  value.push_back("isolatedRows", json::Value(report.isolated_rows));
  value.push_back("issues", json::Value(std::move(issues)));
  return json::Value(std::move(value));
}

Status check_document_revision(HistoryStore& store, std::string_view table, std::string_view id,
                               const std::optional<std::string>& expected_revision) {
  if (!is_document_mode(store)) return {};
  if (!expected_revision) return fail(store_error("旧库条目缺少原始修订信息，请重新读取后保存。"));
  if (table != "favor_item" && table != "clip_item") return fail(store_error("Invalid document table"));
  VANTRELL_ASSIGN_OR_RETURN(auto token, row_token_expression(store.connection, table));
  VANTRELL_ASSIGN_OR_RETURN(
      auto revision, query_text(store.connection,
                                fmt::format("SELECT vantrell_document_revision(Data,{}) FROM main.{} WHERE Id=?1",
                                            token, quote_sql_name(table)),
                                id));
  if (revision != *expected_revision) return fail(store_error("数据已由其他程序修改，请重新读取后保存。"));
  return {};
}

Status inherit_source_document(HistoryStore& store, std::string_view source_table, std::string_view source_id,
                               const FavorRecord& favorite) {
  if (store.newer_layout) return newer_layout::inherit_source_document(store, source_table, source_id, favorite);
  if (!is_document_mode(store)) return {};
  if (source_table != "clip_item" && source_table != "favor_item") {
    return fail(store_error("Invalid drag document source"));
  }
  VANTRELL_TRY(check_store_writable(store));
  SqlConnection& connection = store.connection;
  VANTRELL_ASSIGN_OR_RETURN(
      auto source_text,
      query_text(connection, fmt::format("SELECT Data FROM main.{} WHERE Id=?1", quote_sql_name(source_table)),
                 source_id));
  auto source = parse_document_json(source_text);
  if (!source) return fail(source.error());
  if (!source->is_object()) return fail(store_error("Invalid drag source document"));
  set_document_id(*source->as_object(), favorite.id);

  auto document = write_document("favor_item", favor_record_to_value(favorite), &*source);
  if (!document) return fail(store_error(document.error().message));
  const std::string document_text = document_json_text(json::Value(std::move(*document)));

  VANTRELL_ASSIGN_OR_RETURN(auto favor_columns, table_columns(connection, "favor_item"));
  const bool has_token = columns_contain(favor_columns, "rowtoken");
  VANTRELL_ASSIGN_OR_RETURN(auto gate, table_columns(connection, kWriteGateTable));
  const bool gated = !gate.empty();

  VANTRELL_TRY(set_write_gate(connection, gated, 1));
  auto updated = connection.execute(
      fmt::format("UPDATE main.favor_item SET Data=?2{} WHERE Id=?1",
                  has_token ? ", RowToken=lower(hex(randomblob(16)))" : ""),
      {std::string_view(favorite.id), std::string_view(document_text)});
  VANTRELL_TRY(set_write_gate(connection, gated, 0));
  if (!updated) return fail(updated.error());
  if (*updated != 1) return fail(store_error("Copied favorite is missing"));

  const std::string token = has_token ? "RowToken" : "NULL";
  VANTRELL_TRY(connection.execute(
      fmt::format("UPDATE korv.vantrell_cache_favor_item SET legacy_data=(SELECT Data FROM main.favor_item WHERE "
                  "Id=?1),\n             legacy_token=(SELECT {} FROM main.favor_item WHERE Id=?1),\n             "
                  "legacy_revision=(SELECT vantrell_document_revision(Data,{}) FROM main.favor_item WHERE Id=?1) "
                  "WHERE id=?1",
                  token, token),
      {std::string_view(favorite.id)}));
  return {};
}

}  // namespace vantrell
