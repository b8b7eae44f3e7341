#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/base/error.h"
#include "core/records/clip_record.h"
#include "core/store/history_store.h"
#include "core/sqlite/sqlite_connection.h"

// The row of clip_item that holds one history record: the whole record as
// its JSON document (extra_json) and the fields that ordering, filtering and
// joins need repeated in columns of their own.
namespace vantrell {

// The encoded texts of a row; the parameters borrow from it and the record.
struct ClipRowTexts {
  std::string file_paths;  // compact JSON array of strings
  std::string document;    // the record's JSON document
};
ClipRowTexts encode_clip_row(const ClipRecord& record);

// ?1 id, ?2 kind, ?3 title, ?4 body_text, ?5 html_data, ?6 file_paths,
// ?7 image_path, ?8 is_top, ?9 create_time, ?10 update_time,
// ?11 source_process, ?12 content_hash, ?13 last_access, ?14 usage_count,
// ?15 extra_json.
std::array<SqlParam, 15> clip_row_params(const ClipRecord& record, const ClipRowTexts& texts);

// The record stored in column `column` of the statement's current row, or
// nothing when that document cannot be read (NULL, not text, not a record):
// such a row is logged once per store under its id (column `id_column`) and
// left out, so that one damaged row does not hide the whole history. Errors
// of the database itself are returned.
Result<std::optional<ClipRecord>> read_listed_record(HistoryStore& store, const SqlStatement& statement, int column,
                                                     int id_column);

// The text list of a stored JSON array of strings; fails with the JSON error.
Result<std::vector<std::string>> json_read_string_list_from(std::string_view text);

}  // namespace vantrell
