#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/sqlite/sqlite_connection.h"

// This version works on the earlier edition's document tables and does not
// run the newer storage layout: a database file that already carries the
// newer layout's tables is refused at start-up instead of being opened,
// emptied or silently downgraded. Also the one message format of the
// start-up's database failures.
namespace vantrell {

inline constexpr std::string_view kStorageLayoutNotReadyMessage =
    "STORAGE_V2_RUNTIME_NOT_READY: 本版本尚未支持新数据格式；未创建空库或回退旧表。";

// A failure met while starting the database: the database's own message for
// a failing SQLite call (with its extended result code), or a short
// description for anything else (no code: a statement SQLite refused at a
// position of its text, a query without a row, a path that is not text).
struct SqliteFailure {
  std::string message;
  std::optional<int> extended_code;
};

// The failure of the last call on `connection` (the database's message with
// the extended code, or without a code when SQLite points at a position of
// the SQL text).
SqliteFailure last_sqlite_failure(const SqlConnection& connection);

// Whether the main database holds a table named store_info or
// storage_v2_candidate (any letter case); views, indexes and triggers of
// those names do not count.
std::expected<bool, SqliteFailure> detect_newer_storage_layout(SqlConnection& connection);

// Nothing when the file may be opened; otherwise the message that refuses it
// (the refusal text, or the SQLite failure's text when the check itself could
// not run). Creates and changes nothing.
std::optional<std::string> check_storage_layout_ready(SqlConnection& connection);

// "数据库启动检查失败 [<stage>] <path>: <message>", followed by
// " (SQLite code=<primary>, extended_code=<extended>)" when the failure has an
// extended result code. Stages: "open", "busy_timeout", "schema",
// "initialize".
std::string startup_database_error_text(std::string_view database_path, std::string_view stage,
                                        const SqliteFailure& failure);

}  // namespace vantrell
