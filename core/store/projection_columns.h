#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How the projection maps the members of a decoded document onto the columns
// of a cache table. Each cache column gets an SQL expression over one record
// with the columns `decoded` (the decoded document as JSON text), `Id`,
// `Data` and `token` (the document row's cells).
namespace vantrell {

struct ColumnExpression {
  std::string column;
  std::string expression;
};
using ColumnSpec = std::vector<ColumnExpression>;

// A cache column and the member of the decoded document it comes from.
struct ColumnKey {
  std::string_view column;
  std::string_view key;
};

// Every plain pair as "json_extract(decoded,'$.<key>')", then every time pair
// as "vantrell_timestamp_ms(json_extract(decoded,'$.<key>'))".
ColumnSpec document_column_spec(std::span<const ColumnKey> plain, std::span<const ColumnKey> times);

// The favourites' plain members, in the column order the write-back carries
// them.
inline constexpr std::array<ColumnKey, 16> kFavorPlainKeys = {{
    {"parent_id", "parentId"},
    {"is_folder", "isFolder"},
    {"name", "name"},
    {"kind", "kind"},
    {"body_text", "bodyText"},
    {"file_paths", "filePaths"},
    {"image_path", "imagePath"},
    {"children", "children"},
    {"source_clip_id", "sourceClipId"},
    {"html_data", "htmlData"},
    {"html_source_url", "htmlSourceUrl"},
    {"qq_rich_text", "qqRichText"},
    {"source_process", "sourceProcessName"},
    {"sub_index", "subIndex"},
    {"icon", "icon"},
    {"execute_param", "executeParam"},
}};
inline constexpr std::array<ColumnKey, 2> kFavorTimeKeys = {{
    {"create_time", "createTime"},
    {"update_time", "updateTime"},
}};

// The history record's members that have columns of their own, and its times.
inline constexpr std::array<ColumnKey, 10> kClipPlainKeys = {{
    {"kind", "kind"},
    {"title", "title"},
    {"body_text", "bodyText"},
    {"html_data", "htmlData"},
    {"file_paths", "filePaths"},
    {"image_path", "imagePath"},
    {"is_top", "isTop"},
    {"source_process", "sourceProcessName"},
    {"content_hash", "contentHash"},
    {"usage_count", "usageCount"},
}};
inline constexpr std::array<ColumnKey, 3> kClipTimeKeys = {{
    {"create_time", "createTime"},
    {"update_time", "updateTime"},
    {"last_access", "lastAccess"},
}};

// The favourites' column list: the pairs above, then `id` from "Id".
ColumnSpec favor_column_spec();
// The history cache: the pairs above, `id`, and `extra_json` (the decoded
// record with its document revision as `storageRevision`).
ColumnSpec clip_column_spec();
// The usage cache: `id`, `last_use_time` (0 without a time), `usage_count`.
ColumnSpec usage_column_spec();

// The three columns that follow a column list's columns in every cache row.
inline constexpr std::array<std::string_view, 3> kLegacyColumns = {"legacy_data", "legacy_token", "legacy_revision"};

// A document table of the file and its cache table in `korv`, in the order
// every rebuild handles them.
struct ProjectedTable {
  std::string_view document;  // as the file names it
  std::string_view cache;     // the cache's base name: korv.vantrell_cache_<cache>
};
inline constexpr std::array<ProjectedTable, 3> kProjectedTables = {{
    {"clip_item", "clip_item"},
    {"favor_item", "favor_item"},
    {"UsageInfo", "usage_info"},
}};

// The column list of a cache table by its base name.
ColumnSpec cache_column_spec(std::string_view cache);

// A name enclosed in SQL double quotes.
std::string quote_sql_name(std::string_view name);

}  // namespace vantrell
