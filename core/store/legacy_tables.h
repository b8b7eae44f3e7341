#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/sqlite/sqlite_connection.h"

// The catalogue checks that decide how a `userdata.db` is used: with the
// relational tables of this program, or with the earlier edition's document
// tables. A file in any other state is refused with a message that says what
// was found; nothing here writes to the file.
namespace vantrell {

enum class StorageMode { Relational, Document };

struct LegacyTablesAnswer {
  StorageMode mode = StorageMode::Relational;
  // Document mode: "clip_item" or "favor_item" when that document table is
  // missing and may be created.
  std::optional<std::string> missing_table;
};

// The column names of a table in table order; empty when it does not exist.
Result<std::vector<std::string>> table_columns(SqlConnection& connection, std::string_view table);
// Whether a column equals `name` without regard to ASCII case.
bool columns_contain(const std::vector<std::string>& columns, std::string_view name);
// Whether the main schema has a table (not a view) of that name, any case.
Result<bool> is_main_table(SqlConnection& connection, std::string_view name);
// Whether the table's Id identifies a row: a one-column primary key named id,
// or a unique, non-partial one-column index over id.
Result<bool> has_id_key(SqlConnection& connection, std::string_view table);

// Relational mode, document mode (with at most one missing document table),
// or a refusal (an Sqlite-kind error with the message). `database_path`
// appears only in messages.
Result<LegacyTablesAnswer> check_legacy_tables(SqlConnection& connection, std::string_view database_path);

}  // namespace vantrell
