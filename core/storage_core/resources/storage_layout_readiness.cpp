#include "core/storage_core/resources/storage_layout_readiness.h"

#include <fmt/format.h>

namespace vantrell {
namespace {

constexpr const char* kDetectNewerLayoutSql =
    "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name) IN "
    "('store_info','storage_v2_candidate'))";

}  // namespace

SqliteFailure last_sqlite_failure(const SqlConnection& connection) {
  SqliteFailure failure;
  failure.message = connection.last_error().message;
  if (connection.last_error_offset() < 0) failure.extended_code = connection.last_extended_code();
  return failure;
}

std::expected<bool, SqliteFailure> detect_newer_storage_layout(SqlConnection& connection) {
  auto statement = connection.prepare(kDetectNewerLayoutSql);
  if (!statement) return std::unexpected(last_sqlite_failure(connection));
  auto row = statement->step();
  if (!row) return std::unexpected(last_sqlite_failure(connection));
  if (!*row) return std::unexpected(SqliteFailure{"the layout query returned no row", std::nullopt});
  return statement->raw_int64(0) != 0;
}

std::optional<std::string> check_storage_layout_ready(SqlConnection& connection) {
  auto detected = detect_newer_storage_layout(connection);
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
