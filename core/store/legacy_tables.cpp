#include "core/store/legacy_tables.h"

#include <fmt/format.h>

#include <array>

#include "core/base/text.h"

namespace vantrell {

namespace {

// Columns a document table may carry without further checks (lower case).
constexpr std::array<std::string_view, 6> kPlainDocumentColumns = {"id",         "data",       "rowtoken",
                                                                   "objecttype", "updatetime", "createdtime"};

Result<std::vector<std::string>> query_names(SqlConnection& connection, std::string_view sql, std::string_view name) {
  VANTRELL_ASSIGN_OR_RETURN(auto statement, connection.prepare(sql));
  VANTRELL_TRY(statement.bind({name}));
  std::vector<std::string> names;
  for (auto row : statement.rows()) {
    if (!row) return fail(row.error());
    VANTRELL_ASSIGN_OR_RETURN(auto text, statement.text(0));
    names.push_back(std::move(text));
  }
  return names;
}

Result<bool> query_flag(SqlConnection& connection, std::string_view sql, std::initializer_list<SqlParam> params) {
  VANTRELL_ASSIGN_OR_RETURN(auto value, connection.query_int64(sql, std::span(params.begin(), params.size())));
  return value != 0;
}

bool has_document_shape(const std::vector<std::string>& columns) {
  return columns_contain(columns, "id") && columns_contain(columns, "data") && !columns_contain(columns, "kind");
}

bool has_relational_shape(const std::vector<std::string>& columns) {
  return columns_contain(columns, "kind") && !columns_contain(columns, "data");
}

std::string column_list_text(const std::vector<std::string>& columns) {
  std::string text = "[";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) text += ", ";
    text += '"';
    text += columns[i];
    text += '"';
  }
  text += ']';
  return text;
}

std::string quoted_identifier(std::string_view name) {
  std::string text = "\"";
  for (char c : name) {
    if (c == '"') text += '"';
    text += c;
  }
  text += '"';
  return text;
}

bool is_plain_document_column(std::string_view column) {
  for (std::string_view plain : kPlainDocumentColumns) {
    if (text::equals_ascii_ci(column, plain)) return true;
  }
  return false;
}

// A table under its older name that still holds rows while the new name is
// missing: its records were never upgraded, so the file must not be used.
Status check_older_name(SqlConnection& connection, std::string_view table, std::string_view older,
                        std::string_view database_path) {
  VANTRELL_ASSIGN_OR_RETURN(
      auto exists, query_flag(connection,
                              "SELECT EXISTS(SELECT 1 FROM main.sqlite_master WHERE type IN ('table','view') AND "
                              "name=?1 COLLATE NOCASE)",
                              {older}));
  if (!exists) return {};
  VANTRELL_ASSIGN_OR_RETURN(
      auto has_rows,
      query_flag(connection, fmt::format("SELECT EXISTS(SELECT 1 FROM main.{} LIMIT 1)", quoted_identifier(older)),
                 {}));
  if (!has_rows) return {};
  return fail(Error::sqlite(
      fmt::format("旧表 {} 仍有尚未升级的记录，而 {} 不存在；未创建空表、转换或替换原数据库。数据库路径={}。", older,
                  table, database_path)));
}

Status check_document_table(SqlConnection& connection, std::string_view name, const std::vector<std::string>& columns,
                            std::string_view database_path) {
  if (columns.empty()) return {};
  VANTRELL_ASSIGN_OR_RETURN(auto main_table, is_main_table(connection, name));
  if (!main_table) {
    return fail(Error::sqlite(fmt::format("旧表 {} 不是可写文档表；未转换或替换原数据库。", name)));
  }
  VANTRELL_ASSIGN_OR_RETURN(auto keyed, has_id_key(connection, name));
  if (!keyed) {
    return fail(Error::sqlite(fmt::format(
        "旧表 {} 的 Id 缺少单列主键或非部分唯一索引；未转换或替换原数据库。数据库路径={}。", name, database_path)));
  }
  for (const std::string& column : columns) {
    if (is_plain_document_column(column)) continue;
    VANTRELL_ASSIGN_OR_RETURN(
        auto required, query_flag(connection,
                                  "SELECT \"notnull\"<>0 AND dflt_value IS NULL AND pk=0 FROM pragma_table_info(?1) "
                                  "WHERE name=?2",
                                  {name, std::string_view(column)}));
    if (required) {
      return fail(Error::sqlite(fmt::format("旧表 {} 的必填扩展字段 {} 无默认值。", name, column)));
    }
  }
  return {};
}

}  // namespace

Result<std::vector<std::string>> table_columns(SqlConnection& connection, std::string_view table) {
  return query_names(connection, "SELECT name FROM pragma_table_info(?1)", table);
}

bool columns_contain(const std::vector<std::string>& columns, std::string_view name) {
  for (const std::string& column : columns) {
    if (text::equals_ascii_ci(column, name)) return true;
  }
  return false;
}

Result<bool> is_main_table(SqlConnection& connection, std::string_view name) {
  return query_flag(connection,
                    "SELECT EXISTS(SELECT 1 FROM main.sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE)",
                    {name});
}

Result<bool> has_id_key(SqlConnection& connection, std::string_view table) {
  VANTRELL_ASSIGN_OR_RETURN(
      auto key, query_names(connection, "SELECT name FROM pragma_table_info(?1) WHERE pk<>0 ORDER BY pk", table));
  if (key.size() == 1 && text::equals_ascii_ci(key.front(), "id")) return true;

  VANTRELL_ASSIGN_OR_RETURN(
      auto indexes,
      query_names(connection, "SELECT name FROM pragma_index_list(?1) WHERE \"unique\"<>0 AND partial=0", table));
  for (const std::string& index : indexes) {
    VANTRELL_ASSIGN_OR_RETURN(auto statement,
                              connection.prepare("SELECT name FROM pragma_index_info(?1) ORDER BY seqno"));
    VANTRELL_TRY(statement.bind({std::string_view(index)}));
    std::vector<std::optional<std::string>> names;
    for (auto row : statement.rows()) {
      if (!row) return fail(row.error());
      VANTRELL_ASSIGN_OR_RETURN(auto name, statement.optional_text(0));
      names.push_back(std::move(name));
    }
    if (names.size() == 1 && names.front() && text::equals_ascii_ci(*names.front(), "id")) return true;
  }
  return false;
}

Result<LegacyTablesAnswer> check_legacy_tables(SqlConnection& connection, std::string_view database_path) {
  VANTRELL_ASSIGN_OR_RETURN(auto clip_columns, table_columns(connection, "clip_item"));
  VANTRELL_ASSIGN_OR_RETURN(auto favor_columns, table_columns(connection, "favor_item"));

  if (clip_columns.empty()) {
    VANTRELL_TRY(check_older_name(connection, "clip_item", "ClipboardItem", database_path));
  }
  if (favor_columns.empty()) {
    VANTRELL_TRY(check_older_name(connection, "favor_item", "FavorItem", database_path));
  }

  const bool clip_relational = clip_columns.empty() || has_relational_shape(clip_columns);
  const bool favor_relational = favor_columns.empty() || has_relational_shape(favor_columns);
  if (clip_relational && favor_relational) return LegacyTablesAnswer{};

  const bool clip_document = clip_columns.empty() || has_document_shape(clip_columns);
  const bool favor_document = favor_columns.empty() || has_document_shape(favor_columns);
  if (!clip_document || !favor_document) {
    return fail(Error::sqlite(
        fmt::format("旧数据库格式不受支持；未转换或替换原数据库。数据库路径={}；clip_item 列={}；favor_item 列={}。",
                    database_path, column_list_text(clip_columns), column_list_text(favor_columns))));
  }

  VANTRELL_ASSIGN_OR_RETURN(auto usage_columns, table_columns(connection, "UsageInfo"));
  if (!usage_columns.empty() && !has_document_shape(usage_columns)) {
    return fail(Error::sqlite("旧 UsageInfo 表格式不受支持。"));
  }

  const std::array<std::pair<std::string_view, const std::vector<std::string>*>, 3> tables = {{
      {"clip_item", &clip_columns},
      {"favor_item", &favor_columns},
      {"UsageInfo", &usage_columns},
  }};
  for (const auto& [name, columns] : tables) {
    VANTRELL_TRY(check_document_table(connection, name, *columns, database_path));
  }

  LegacyTablesAnswer answer{StorageMode::Document, std::nullopt};
  if (clip_columns.empty()) {
    answer.missing_table = "clip_item";
  } else if (favor_columns.empty()) {
    answer.missing_table = "favor_item";
  }
  return answer;
}

}  // namespace vantrell
