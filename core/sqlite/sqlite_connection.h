#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/base/error.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// A thin RAII layer over the SQLite C API: one connection, its prepared
// statements (kept in a small cache, so that a statement run again is not
// parsed again), typed column reads, row iteration and application-defined
// SQL functions. Every failure is a core error of kind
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

// The SQLITE_OPEN_* flags a connection is opened with.
inline constexpr int kSqlOpenReadWrite = 0x00000002;
inline constexpr int kSqlOpenCreate = 0x00000004;
inline constexpr int kSqlOpenUri = 0x00000040;
inline constexpr int kSqlOpenNoMutex = 0x00008000;

// The storage class of a column value.
enum class SqlType { Null, Integer, Real, Text, Blob };
std::string_view sql_type_name(SqlType type);

// The layer's own error texts.
Error sql_no_row_error();
Error sql_column_type_error(int index, std::string_view name, SqlType found);
Error sql_integer_range_error(int index, std::int64_t value);
Error sql_parameter_count_error(std::size_t given, int needed);
Error sql_argument_type_error(int index, SqlType found);

class SqlConnection;
class SqlRows;

// The typed reads of a statement's current row. A view: valid until the
// statement steps again or goes away.
class SqlRow {
 public:
  int column_count() const;
  std::string_view column_name(int index) const;
  SqlType column_type(int index) const;
  bool is_null(int index) const { return column_type(index) == SqlType::Null; }

  // A value of another storage class is the column-type error; texts must be
  // valid UTF-8.
  Result<std::string> text(int index) const;
  Result<std::optional<std::string>> optional_text(int index) const;
  // A checked TEXT value without a copy; valid until the next step.
  Result<std::string_view> text_view(int index) const;
  // The bytes of a TEXT or BLOB value as stored, without any check; valid
  // until the next step. NULL gives nothing.
  std::optional<std::string_view> raw_text(int index) const;
  // Any value converted as SQLite converts it (NULL and texts without a
  // number give 0), without any check.
  std::int64_t raw_int64(int index) const;
  double raw_real(int index) const;
  Result<std::int64_t> int64(int index) const;
  Result<std::optional<std::int64_t>> optional_int64(int index) const;
  // An INTEGER that must fit 32 bits (the integer-range error otherwise).
  Result<std::int32_t> int32(int index) const;
  Result<std::optional<std::int32_t>> optional_int32(int index) const;
  // An INTEGER; any value other than 0 is true.
  Result<bool> boolean(int index) const;

 protected:
  SqlRow() = default;
  explicit SqlRow(sqlite3_stmt* statement) : statement_(statement) {}

  sqlite3_stmt* statement_ = nullptr;

 private:
  friend class SqlRows;
};

// A prepared statement; between steps it reads as its current row.
class SqlStatement : public SqlRow {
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

  // The rows still to come, stepped one at a time (see SqlRows).
  SqlRows rows();

  sqlite3_stmt* raw() const { return statement_; }

 private:
  friend class SqlConnection;
  struct Cache;
  SqlStatement(sqlite3_stmt* statement, Cache* cache, std::string sql);
  void release();

  Cache* cache_ = nullptr;  // where the statement goes back to, or none
  std::string sql_;
};

// The rows of a statement, stepped as the loop goes:
//
//   for (auto row : statement.rows()) {
//     if (!row) return fail(row.error());
//     auto name = row->text(0);
//     ...
//   }
//
// A step that fails is yielded once, as its error, and ends the rows. Leaving
// the loop early leaves the statement where it is.
class SqlRows {
 public:
  class iterator {
   public:
    using value_type = Result<SqlRow>;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    Result<SqlRow> operator*() const;
    iterator& operator++();
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return statement_ == nullptr; }

   private:
    friend class SqlRows;
    explicit iterator(sqlite3_stmt* statement);
    void step();

    sqlite3_stmt* statement_ = nullptr;  // none once the rows are done
    std::optional<Error> error_;
  };

  iterator begin() { return iterator(statement_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  friend class SqlStatement;
  explicit SqlRows(sqlite3_stmt* statement) : statement_(statement) {}
  sqlite3_stmt* statement_;
};

// The arguments of one call of an application-defined SQL function, valid
// for the call. A value of another storage class is the argument-type error;
// texts must be valid UTF-8.
class SqlArguments {
 public:
  SqlArguments(sqlite3_value** values, int count) : values_(values), count_(count) {}

  int size() const { return count_; }
  SqlType type(int index) const;
  Result<std::string_view> text(int index) const;
  // NULL gives nothing.
  Result<std::optional<std::string_view>> optional_text(int index) const;
  Result<std::int64_t> int64(int index) const;
  Result<std::optional<std::int64_t>> optional_int64(int index) const;

 private:
  sqlite3_value** values_;
  int count_;
};

// What an application-defined function returns; a failure is raised in the
// statement that called it, with the error's message.
using SqlFunctionValue = std::variant<SqlNull, std::int64_t, std::string>;
using SqlFunction = std::function<Result<SqlFunctionValue>(const SqlArguments&)>;

// A deterministic function gives the same result for the same arguments
// within a statement, so SQLite may use it in indexes and fold its calls.
enum class SqlFunctionPurity { Varying, Deterministic };

// Called for every row a statement of the connection inserts, updates or
// deletes, inside that statement: the database name ("main"), the table and
// the rowid. It must not use the connection.
using SqlUpdateHook = std::function<void(std::string_view database, std::string_view table, std::int64_t rowid)>;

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

  // Registers (or replaces) the SQL function `name` taking `arguments`
  // values, with UTF-8 texts. It lives as long as the connection; nothing it
  // throws reaches SQLite (an exception fails the calling statement).
  Status create_function(std::string_view name, int arguments, SqlFunctionPurity purity, SqlFunction body);
  // Replaces the update hook; an empty one removes it.
  void set_update_hook(SqlUpdateHook hook);

  // The single value of the first row of a query (the no-row error without
  // a row).
  Result<std::int64_t> query_int64(std::string_view sql, std::span<const SqlParam> params = {});

  // Outside any transaction.
  bool is_autocommit() const;
  // Rows changed through this connection since it was opened.
  std::int64_t total_changes() const;

  // The core error of the connection's last failure.
  Error last_error() const;
  // The extended result code of the last failure, and the byte offset in the
  // SQL text it points at (-1 when it points at none).
  int last_extended_code() const;
  int last_error_offset() const;

  sqlite3* raw() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantrell
