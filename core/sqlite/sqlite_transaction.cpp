#include "core/sqlite/sqlite_transaction.h"

#include <utility>

namespace vantrell {

Result<SqlTransaction> SqlTransaction::begin(SqlConnection& connection, std::string_view begin_sql) {
  if (auto begun = connection.execute_batch(begin_sql); !begun) return fail(begun.error());
  return SqlTransaction(connection);
}

SqlTransaction::SqlTransaction(SqlTransaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

SqlTransaction::~SqlTransaction() { rollback(); }

Status SqlTransaction::commit() {
  if (connection_ == nullptr) return {};
  return connection_->execute_batch("COMMIT");
}

void SqlTransaction::rollback() {
  if (connection_ == nullptr || connection_->is_autocommit()) return;
  (void)connection_->execute_batch("ROLLBACK");
}

Result<SqlSavepoint> SqlSavepoint::begin(SqlConnection& connection, std::string name) {
  if (auto begun = connection.execute_batch("SAVEPOINT " + name); !begun) return fail(begun.error());
  return SqlSavepoint(connection, std::move(name));
}

SqlSavepoint::SqlSavepoint(SqlSavepoint&& other) noexcept
    : connection_(other.connection_), name_(std::move(other.name_)), open_(std::exchange(other.open_, false)) {}

SqlSavepoint::~SqlSavepoint() { rollback(); }

Status SqlSavepoint::release() {
  if (!open_) return {};
  auto released = connection_->execute_batch("RELEASE " + name_);
  if (!released) {
    rollback();
    return released;
  }
  open_ = false;
  return {};
}

void SqlSavepoint::rollback() {
  if (!open_) return;
  open_ = false;
  (void)connection_->execute_batch("ROLLBACK TO " + name_ + "; RELEASE " + name_);
}

}  // namespace vantrell
