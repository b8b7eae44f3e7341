#include "core/storage_core/resources/storage_layout_readiness.h"

#include <sqlite3.h>

#include <fmt/format.h>

namespace vantrell {
namespace {

constexpr const char* kDetectNewerLayoutSql =
    "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name) IN "
    "('store_info','storage_v2_candidate'))";

}  // namespace

SqliteFailure last_sqlite_failure(sqlite3* db) {
  SqliteFailure failure;
  failure.message = sqlite3_errmsg(db);
  if (sqlite3_error_offset(db) < 0) failure.extended_code = sqlite3_extended_errcode(db);
  return failure;
}

std::expected<bool, SqliteFailure> detect_newer_storage_layout(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, kDetectNewerLayoutSql, -1, &statement, nullptr) != SQLITE_OK) {
    SqliteFailure failure = last_sqlite_failure(db);
    sqlite3_finalize(statement);
    return std::unexpected(std::move(failure));
  }
  const int step = sqlite3_step(statement);
  std::expected<bool, SqliteFailure> result;
  if (step == SQLITE_ROW) {
    result = sqlite3_column_int(statement, 0) != 0;
  } else if (step == SQLITE_DONE) {
    result = std::unexpected(SqliteFailure{"the layout query returned no row", std::nullopt});
  } else {
    result = std::unexpected(last_sqlite_failure(db));
  }
  sqlite3_finalize(statement);
  return result;
}

std::optional<std::string> check_storage_layout_ready(sqlite3* db) {
  auto detected = detect_newer_storage_layout(db);
  if (!detected) return detected.error().message;
  if (*detected) return std::string(kStorageLayoutNotReadyMessage);
  return std::nullopt;
}

std::string startup_database_error_text(std::string_view database_path, std::string_view stage,
                                        const SqliteFailure& failure) {
  std::string text = fmt::format("数据库启动检查失败 [{}] {}: {}", stage, database_path, failure.message);
  if (failure.extended_code) {
    text += fmt::format(" (SQLite code={}, extended_code={})", *failure.extended_code & 0xFF, *failure.extended_code);
  }
  return text;
}

}  // namespace vantrell
