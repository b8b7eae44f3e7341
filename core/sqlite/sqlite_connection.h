#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/error.h"

struct sqlite3;
struct sqlite3_stmt;

// A thin RAII layer over the SQLite C API: one connection, its prepared
// statements (kept in a small cache, so that a statement run again is not
// parsed again) and typed column reads. Every failure is a core error of kind
// Sqlite carrying the database's own message, or one of the layer's own texts
// (a missing row, a column of the wrong type, a wrong parameter count).
//
// A connection is used by one thread at a time; statements must not outlive
// the connection they came from.
namespace vantrell {

// One statement parameter. Texts are borrowed for the duration of the call
// that binds them.
struct SqlNull {};
using SqlParam = std::variant<SqlNull, std::int64_t, double, std::string_view>;

inline SqlParam sql_text_or_null(const std::optional<std::string>& text) {
  return text ? SqlParam(std::string_view(*text)) : SqlParam(SqlNull{});
}
inline SqlParam sql_int_or_null(const std::optional<std::int64_t>& value) {
  return value ? SqlParam(*value) : SqlParam(SqlNull{});
}

// The storage class of a column value.
enum class SqlType { Null, Integer, Real, Text, Blob };
std::string_view sql_type_name(SqlType type);

// The layer's own error texts.
Error sql_no_row_error();
Error sql_column_type_error(int index, std::string_view name, SqlType found);
Error sql_integer_range_error(int index, std::int64_t value);
Error sql_parameter_count_error(std::size_t given, int needed);

class SqlConnection;

class SqlStatement {
 public:
  SqlStatement() = default;
  SqlStatement(SqlStatement&& other) noexcept;
  SqlStatement& operator=(SqlStatement&& other) noexcept;
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;
  ~SqlStatement();

  // Binds ?1, ?2, ... in order; a list whose length differs from the
  // statement's parameter count is refused before anything is bound.
  Status bind(std::span<const SqlParam> params);
  Status bind(std::initializer_list<SqlParam> params) { return bind(std::span(params.begin(), params.size())); }

  // Runs to the next row: true when a row is ready, false when done.
  Result<bool> step();
  // Steps until done; a row is the "returned results" error.
  Result<std::uint64_t> execute();

  int column_count() const;
  std::string_view column_name(int index) const;
  SqlType column_type(int index) const;
  bool is_null(int index) const { return column_type(index) == SqlType::Null; }

  // Typed reads of the current row. A value of another storage class is the
  // column-type error; texts must be valid UTF-8.
  Result<std::string> text(int index) const;
  Result<std::optional<std::string>> optional_text(int index) const;
  // A checked TEXT value without a copy; valid until the next step.
  Result<std::string_view> text_view(int index) const;
  // The bytes of a TEXT or BLOB value as stored, without any check; valid
  // until the next step. NULL gives nothing.
  std::optional<std::string_view> raw_text(int index) const;
  Result<std::int64_t> int64(int index) const;
  Result<std::optional<std::int64_t>> optional_int64(int index) const;
  // An INTEGER that must fit 32 bits (the integer-range error otherwise).
  Result<std::int32_t> int32(int index) const;
  Result<std::optional<std::int32_t>> optional_int32(int index) const;
  // An INTEGER; any value other than 0 is true.
  Result<bool> boolean(int index) const;

  sqlite3_stmt* raw() const { return statement_; }

 private:
  friend class SqlConnection;
  struct Cache;
  SqlStatement(sqlite3_stmt* statement, Cache* cache, std::string sql);
  void release();

  sqlite3_stmt* statement_ = nullptr;
  Cache* cache_ = nullptr;  // where the statement goes back to, or none
  std::string sql_;
};

class SqlConnection {
 public:
  SqlConnection();
  SqlConnection(SqlConnection&&) noexcept;
  SqlConnection& operator=(SqlConnection&&) noexcept;
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;
  ~SqlConnection();

  // sqlite3_open_v2 on a host path with the given SQLITE_OPEN_* flags.
  static Result<SqlConnection> open(const std::string& host_path, int flags);

  bool is_open() const;
  Status set_busy_timeout(int milliseconds);

  // Prepares one statement (through the cache). Text after the first
  // statement, other than white space and semicolons, is refused.
  Result<SqlStatement> prepare(std::string_view sql);
  // Prepares, binds and runs one statement that yields no rows; the number
  // of rows it changed.
  Result<std::uint64_t> execute(std::string_view sql, std::span<const SqlParam> params = {});
  Result<std::uint64_t> execute(std::string_view sql, std::initializer_list<SqlParam> params) {
    return execute(sql, std::span(params.begin(), params.size()));
  }
  // Runs every statement of the text; rows are discarded.
  Status execute_batch(std::string_view sql);

  // The single value of the first row of a query (the no-row error without
  // a row).
  Result<std::int64_t> query_int64(std::string_view sql, std::span<const SqlParam> params = {});

  // Outside any transaction.
  bool is_autocommit() const;
  // Rows changed through this connection since it was opened.
  std::int64_t total_changes() const;

  // The core error of the connection's last failure.
  Error last_error() const;

  sqlite3* raw() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrell
