#include "core/store/projection_triggers.h"

#include <fmt/format.h>

#include <array>

#include "core/base/text.h"
#include "core/store/legacy_tables.h"
#include "core/store/projection_columns.h"

namespace vantrell {

namespace {

constexpr std::string_view kLocalNow = "strftime('%Y-%m-%d %H:%M:%f','now','localtime')";
constexpr std::string_view kNewToken = "lower(hex(randomblob(16)))";
constexpr std::array<std::string_view, 3> kOperations = {"INSERT", "UPDATE", "DELETE"};

std::string_view document_table_of(std::string_view cache) {
  for (const ProjectedTable& table : kProjectedTables) {
    if (table.cache == cache) return table.document;
  }
  return cache;
}

// The favourite's row under its column names, for the document writer.
std::string favorite_record_expression() {
  std::string pairs;
  const auto add = [&](std::string_view column) {
    if (!pairs.empty()) pairs += ',';
    pairs += fmt::format("'{}',NEW.{}", column, column);
  };
  for (const ColumnKey& key : kFavorPlainKeys) add(key.column);
  for (const ColumnKey& key : kFavorTimeKeys) add(key.column);
  add("id");
  return "json_object(" + pairs + ")";
}

std::string new_document_expression(std::string_view cache, const std::string& quoted_document) {
  const std::string old_data = fmt::format("(SELECT Data FROM {} WHERE Id=NEW.id)", quoted_document);
  if (cache == "clip_item") return fmt::format("vantrell_document('clip_item',NEW.extra_json,{})", old_data);
  if (cache == "favor_item") {
    return fmt::format("vantrell_document('favor_item',{},{})", favorite_record_expression(), old_data);
  }
  return fmt::format("vantrell_usage_document(NEW.id,NEW.last_use_time,NEW.usage_count,{})", old_data);
}

Result<DocumentTableShape> read_document_shape(SqlConnection& connection, std::string_view cache, bool write_gate) {
  VANTRELL_ASSIGN_OR_RETURN(auto columns, table_columns(connection, document_table_of(cache)));
  DocumentTableShape shape;
  shape.created_time = columns_contain(columns, "CreatedTime");
  shape.update_time = columns_contain(columns, "UpdateTime");
  shape.object_type = columns_contain(columns, "ObjectType");
  shape.row_token = columns_contain(columns, "RowToken");
  shape.write_gate = write_gate && cache != "usage_info";
  return shape;
}

}  // namespace

std::vector<std::string> recovery_trigger_targets() {
  return {"korv.vantrell_cache_clip_item",   "korv.vantrell_cache_favor_item",  "korv.vantrell_cache_usage_info",
          "main.clip_item",                  "main.favor_item",                 "main.UsageInfo",
          "main.vantrell_text_action",       "main.vantrell_lan_peer",          "main.vantrell_lan_conversation",
          "main.vantrell_lan_message",       "main.vantrell_collect_draft",     "main.vantrell_kv",
          "main.vantrell_explorer_record",   "main.vantrell_process_icon_meta"};
}

Status create_recovery_triggers(SqlConnection& connection) {
  for (const std::string& target : recovery_trigger_targets()) {
    std::string name = target;
    for (char& c : name) {
      if (c == '.') c = '_';
    }
    for (std::string_view operation : kOperations) {
      const std::string sql = fmt::format(
          "CREATE TEMP TRIGGER vantrell_recovery_{}_{} BEFORE {} ON {}\n"
          "WHEN vantrell_cache_loading()=0 AND EXISTS(SELECT 1 FROM korv.vantrell_document_errors)\n"
          "BEGIN SELECT RAISE(ABORT,'DATABASE_RECOVERY_READ_ONLY'); END;",
          name, operation, operation, target);
      VANTRELL_TRY(connection.execute_batch(sql));
    }
  }
  return {};
}

std::string write_back_triggers_sql(std::string_view cache, const DocumentTableShape& shape) {
  const std::string document(document_table_of(cache));
  const std::string quoted = quote_sql_name(document);
  const std::string cache_table = fmt::format("vantrell_cache_{}", cache);
  const std::string data = new_document_expression(cache, quoted);

  std::vector<std::string> insert_columns = {"Id", "Data"};
  std::vector<std::string> insert_values = {"NEW.id", data};
  if (shape.created_time) {
    insert_columns.emplace_back("CreatedTime");
    insert_values.emplace_back(kLocalNow);
  }
  if (shape.update_time) {
    insert_columns.emplace_back("UpdateTime");
    insert_values.emplace_back(kLocalNow);
  }
  if (shape.object_type) {
    insert_columns.emplace_back("ObjectType");
    insert_values.emplace_back("NULL");
  }
  if (shape.row_token) {
    insert_columns.emplace_back("RowToken");
    insert_values.emplace_back(kNewToken);
  }
  std::vector<std::string> sets = {"Data=" + data};
  if (shape.update_time) sets.push_back(fmt::format("\"UpdateTime\"={}", kLocalNow));
  if (shape.row_token) sets.push_back(fmt::format("\"RowToken\"={}", kNewToken));

  const std::string token = shape.row_token ? "RowToken" : "NULL";
  const std::string condition = shape.row_token ? " AND RowToken IS OLD.legacy_token" : "";
  const std::string open =
      shape.write_gate ? fmt::format("UPDATE {} SET Permit=1 WHERE TableName='{}';", kWriteGateTable, document) : "";
  const std::string close =
      shape.write_gate ? fmt::format("UPDATE {} SET Permit=0 WHERE TableName='{}';", kWriteGateTable, document) : "";
  const std::string revision =
      fmt::format("(SELECT vantrell_document_revision(Data,{}) FROM {} WHERE Id=NEW.id)", token, quoted);
  const std::string extra =
      cache == "clip_item" ? fmt::format(", extra_json=json_set(extra_json,'$.storageRevision',{})", revision) : "";
  const std::string refresh = fmt::format(
      "UPDATE {} SET legacy_data=(SELECT Data FROM {} WHERE Id=NEW.id),legacy_token=(SELECT {} FROM {} WHERE "
      "Id=NEW.id),legacy_revision={}{} WHERE id=NEW.id;",
      cache_table, quoted, token, quoted, revision, extra);
  const std::string changed =
      fmt::format("SELECT CASE WHEN changes()<>1 THEN RAISE(ABORT,'{}') END;", kOriginalChangedMessage);

  std::string sql;
  sql += fmt::format(
      "CREATE TEMP TRIGGER vantrell_{}_insert AFTER INSERT ON korv.{}\nWHEN vantrell_cache_loading()=0 BEGIN {}\n"
      "INSERT INTO {} ({}) VALUES({}); {} {} END;\n",
      cache, cache_table, open, quoted, text::join(insert_columns, ","), text::join(insert_values, ","), close,
      refresh);
  sql += fmt::format(
      "CREATE TEMP TRIGGER vantrell_{}_update AFTER UPDATE ON korv.{}\n"
      "WHEN vantrell_cache_loading()=0 AND NEW.legacy_data IS OLD.legacy_data BEGIN {}\n"
      "UPDATE {} SET {} WHERE Id=OLD.id AND Data IS OLD.legacy_data{};\n{}\n{} {} END;\n",
      cache, cache_table, open, quoted, text::join(sets, ","), condition, changed, close, refresh);
  sql += fmt::format(
      "CREATE TEMP TRIGGER vantrell_{}_delete AFTER DELETE ON korv.{}\nWHEN vantrell_cache_loading()=0 BEGIN {}\n"
      "DELETE FROM {} WHERE Id=OLD.id AND Data IS OLD.legacy_data{};\n{}\n{} END;\n",
      cache, cache_table, open, quoted, condition, changed, close);
  return sql;
}

Status create_write_back_triggers(SqlConnection& connection) {
  VANTRELL_ASSIGN_OR_RETURN(auto gate, table_columns(connection, kWriteGateTable));
  for (const ProjectedTable& table : kProjectedTables) {
    VANTRELL_ASSIGN_OR_RETURN(auto shape, read_document_shape(connection, table.cache, !gate.empty()));
    VANTRELL_TRY(connection.execute_batch(write_back_triggers_sql(table.cache, shape)));
  }
  return {};
}

}  // namespace vantrell
