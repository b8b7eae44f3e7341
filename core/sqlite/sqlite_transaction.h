#pragma once

#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/sqlite/sqlite_connection.h"

// Scoped transactions and savepoints: whatever is not committed or released
// when the scope ends is rolled back, so an early return never leaves a half
// written change behind.
namespace vantrell {

class SqlTransaction {
 public:
  // Runs `begin_sql` ("BEGIN DEFERRED", "BEGIN IMMEDIATE").
  static Result<SqlTransaction> begin(SqlConnection& connection, std::string_view begin_sql = "BEGIN DEFERRED");

  SqlTransaction(SqlTransaction&& other) noexcept;
  SqlTransaction& operator=(SqlTransaction&&) = delete;
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;
  // Rolls back (ignoring a failure) while the connection is still inside the
  // transaction: no commit, or a commit that failed.
  ~SqlTransaction();

  Status commit();
  // Rolls back now; the result of ROLLBACK is ignored.
  void rollback();

  SqlConnection& connection() const { return *connection_; }

 private:
  explicit SqlTransaction(SqlConnection& connection) : connection_(&connection) {}
  SqlConnection* connection_;
};

class SqlSavepoint {
 public:
  // Runs "SAVEPOINT <name>"; the name is the program's own, never outside text.
  static Result<SqlSavepoint> begin(SqlConnection& connection, std::string name);

  SqlSavepoint(SqlSavepoint&& other) noexcept;
  SqlSavepoint& operator=(SqlSavepoint&&) = delete;
  SqlSavepoint(const SqlSavepoint&) = delete;
  SqlSavepoint& operator=(const SqlSavepoint&) = delete;
  // Rolls back to the savepoint and releases it when it is still open.
  ~SqlSavepoint();

  // "RELEASE <name>". When that fails the savepoint is rolled back and
  // released, and the failure of RELEASE is returned.
  Status release();
  // "ROLLBACK TO <name>; RELEASE <name>", failures ignored.
  void rollback();

 private:
  SqlSavepoint(SqlConnection& connection, std::string name) : connection_(&connection), name_(std::move(name)) {}
  SqlConnection* connection_;
  std::string name_;
  bool open_ = true;
};

}  // namespace vantrell
