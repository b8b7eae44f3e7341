#include "core/sqlite/sqlite_connection.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/text.h"

namespace vantrell {

namespace {

// Statements kept ready per connection; enough for every statement text the
// store runs, including the IN lists of each chunk size in use.
constexpr std::size_t kStatementCacheCapacity = 128;

Error error_of(sqlite3* db) { return Error::sqlite(sqlite3_errmsg(db)); }

static_assert(kSqlOpenReadWrite == SQLITE_OPEN_READWRITE && kSqlOpenCreate == SQLITE_OPEN_CREATE &&
              kSqlOpenUri == SQLITE_OPEN_URI && kSqlOpenNoMutex == SQLITE_OPEN_NOMUTEX);

// Runs to the next row: true when a row is ready, false when done. A failed
// step leaves the statement reset.
Result<bool> step_statement(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Error error = error_of(sqlite3_db_handle(statement));
  sqlite3_reset(statement);
  return fail(std::move(error));
}

bool only_separators(const char* tail) {
  for (; tail != nullptr && *tail != '\0'; ++tail) {
    const char c = *tail;
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ';') return false;
  }
  return true;
}

}  // namespace

std::string_view sql_type_name(SqlType type) {
  switch (type) {
    case SqlType::Null:
      return "Null";
    case SqlType::Integer:
      return "Integer";
    case SqlType::Real:
      return "Real";
    case SqlType::Text:
      return "Text";
    case SqlType::Blob:
      return "Blob";
  }
  return "Null";
}

Error sql_no_row_error() { return Error::sqlite("Query returned no rows"); }

Error sql_column_type_error(int index, std::string_view name, SqlType found) {
  return Error::sqlite(fmt::format("Invalid column type {} at index: {}, name: {}", sql_type_name(found), index, name));
}

Error sql_integer_range_error(int index, std::int64_t value) {
  return Error::sqlite(fmt::format("Integer {} out of range at index {}", value, index));
}

Error sql_parameter_count_error(std::size_t given, int needed) {
  return Error::sqlite(fmt::format("Wrong number of parameters passed to query. Got {}, needed {}", given, needed));
}

Error sql_argument_type_error(int index, SqlType found) {
  return Error::sqlite(fmt::format("Invalid function parameter type {} at index {}", sql_type_name(found), index));
}

// ---- statement cache ------------------------------------------------------------

struct SqlStatement::Cache {
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> ready;
  std::size_t count = 0;

  sqlite3_stmt* take(const std::string& sql) {
    auto found = ready.find(sql);
    if (found == ready.end() || found->second.empty()) return nullptr;
    sqlite3_stmt* statement = found->second.back();
    found->second.pop_back();
    --count;
    return statement;
  }

  void give_back(std::string sql, sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (count >= kStatementCacheCapacity) {
      sqlite3_finalize(statement);
      return;
    }
    ready[std::move(sql)].push_back(statement);
    ++count;
  }

  void clear() {
    for (auto& [sql, statements] : ready) {
      for (sqlite3_stmt* statement : statements) sqlite3_finalize(statement);
    }
    ready.clear();
    count = 0;
  }
};

// ---- statement -------------------------------------------------------------------

SqlStatement::SqlStatement(sqlite3_stmt* statement, Cache* cache, std::string sql)
    : SqlRow(statement), cache_(cache), sql_(std::move(sql)) {}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : SqlRow(std::exchange(other.statement_, nullptr)),
      cache_(std::exchange(other.cache_, nullptr)),
      sql_(std::move(other.sql_)) {}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept {
  if (this != &other) {
    release();
    statement_ = std::exchange(other.statement_, nullptr);
    cache_ = std::exchange(other.cache_, nullptr);
    sql_ = std::move(other.sql_);
  }
  return *this;
}

SqlStatement::~SqlStatement() { release(); }

void SqlStatement::release() {
  if (statement_ == nullptr) return;
  if (cache_ != nullptr) {
    cache_->give_back(std::move(sql_), statement_);
  } else {
    sqlite3_finalize(statement_);
  }
  statement_ = nullptr;
  cache_ = nullptr;
}

Status SqlStatement::bind(std::span<const SqlParam> params) {
  const int needed = sqlite3_bind_parameter_count(statement_);
  if (params.size() != static_cast<std::size_t>(needed)) return fail(sql_parameter_count_error(params.size(), needed));
  sqlite3_reset(statement_);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int at = static_cast<int>(i) + 1;
    int rc = SQLITE_OK;
    if (const auto* integer = std::get_if<std::int64_t>(&params[i])) {
      rc = sqlite3_bind_int64(statement_, at, *integer);
    } else if (const auto* real = std::get_if<double>(&params[i])) {
      rc = sqlite3_bind_double(statement_, at, *real);
    } else if (const auto* text = std::get_if<std::string_view>(&params[i])) {
      rc = sqlite3_bind_text64(statement_, at, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
      rc = sqlite3_bind_null(statement_, at);
    }
    if (rc != SQLITE_OK) return fail(error_of(sqlite3_db_handle(statement_)));
  }
  return {};
}

Result<bool> SqlStatement::step() { return step_statement(statement_); }

Result<std::uint64_t> SqlStatement::execute() {
  auto row = step();
  if (!row) return fail(row.error());
  if (*row) {
    sqlite3_reset(statement_);
    return fail(Error::sqlite("Execute returned results - did you mean to call query?"));
  }
  return static_cast<std::uint64_t>(sqlite3_changes64(sqlite3_db_handle(statement_)));
}

SqlRows SqlStatement::rows() { return SqlRows(statement_); }

// ---- rows ------------------------------------------------------------------------

SqlRows::iterator::iterator(sqlite3_stmt* statement) : statement_(statement) { step(); }

void SqlRows::iterator::step() {
  if (error_) {
    statement_ = nullptr;
    return;
  }
  auto row = step_statement(statement_);
  if (!row) {
    error_ = std::move(row.error());
  } else if (!*row) {
    statement_ = nullptr;
  }
}

Result<SqlRow> SqlRows::iterator::operator*() const {
  if (error_) return fail(*error_);
  return SqlRow(statement_);
}

SqlRows::iterator& SqlRows::iterator::operator++() {
  step();
  return *this;
}

// ---- row -------------------------------------------------------------------------

int SqlRow::column_count() const { return sqlite3_column_count(statement_); }

std::string_view SqlRow::column_name(int index) const {
  const char* name = sqlite3_column_name(statement_, index);
  return name == nullptr ? std::string_view() : std::string_view(name);
}

namespace {

// The connection is used by one thread at a time, so a column's value may be
// read through its sqlite3_value directly: one call into the library instead
// of one per property.
SqlType type_of(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      return SqlType::Integer;
    case SQLITE_FLOAT:
      return SqlType::Real;
    case SQLITE_TEXT:
      return SqlType::Text;
    case SQLITE_BLOB:
      return SqlType::Blob;
    default:
      return SqlType::Null;
  }
}

std::string_view bytes_of(sqlite3_value* value, SqlType type) {
  const void* data = type == SqlType::Blob ? sqlite3_value_blob(value) : sqlite3_value_text(value);
  const int size = sqlite3_value_bytes(value);
  if (data == nullptr) return {};
  return std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// The bytes of a TEXT value at `index`, which must be valid UTF-8.
Result<std::string_view> checked_text(sqlite3_value* value, int index) {
  const std::string_view bytes = bytes_of(value, SqlType::Text);
  if (!text::is_valid_utf8(bytes)) {
    return fail(Error::sqlite(fmt::format("Conversion error from type Text at index: {}, invalid UTF-8", index)));
  }
  return bytes;
}

}  // namespace

SqlType SqlRow::column_type(int index) const { return type_of(sqlite3_column_value(statement_, index)); }

std::optional<std::string_view> SqlRow::raw_text(int index) const {
  sqlite3_value* value = sqlite3_column_value(statement_, index);
  const SqlType type = type_of(value);
  if (type == SqlType::Null) return std::nullopt;
  return bytes_of(value, type);
}

std::int64_t SqlRow::raw_int64(int index) const { return sqlite3_column_int64(statement_, index); }

double SqlRow::raw_real(int index) const { return sqlite3_column_double(statement_, index); }

Result<std::string_view> SqlRow::text_view(int index) const {
  sqlite3_value* value = sqlite3_column_value(statement_, index);
  const SqlType type = type_of(value);
  if (type != SqlType::Text) return fail(sql_column_type_error(index, column_name(index), type));
  return checked_text(value, index);
}

Result<std::string> SqlRow::text(int index) const {
  auto view = text_view(index);
  if (!view) return fail(view.error());
  return std::string(*view);
}

Result<std::optional<std::string>> SqlRow::optional_text(int index) const {
  if (is_null(index)) return std::optional<std::string>();
  auto value = text(index);
  if (!value) return fail(value.error());
  return std::optional<std::string>(std::move(*value));
}

Result<std::int64_t> SqlRow::int64(int index) const {
  sqlite3_value* value = sqlite3_column_value(statement_, index);
  const SqlType type = type_of(value);
  if (type != SqlType::Integer) return fail(sql_column_type_error(index, column_name(index), type));
  return static_cast<std::int64_t>(sqlite3_value_int64(value));
}

Result<std::optional<std::int64_t>> SqlRow::optional_int64(int index) const {
  if (is_null(index)) return std::optional<std::int64_t>();
  auto value = int64(index);
  if (!value) return fail(value.error());
  return std::optional<std::int64_t>(*value);
}

Result<std::int32_t> SqlRow::int32(int index) const {
  auto value = int64(index);
  if (!value) return fail(value.error());
  if (*value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max()) {
    return fail(sql_integer_range_error(index, *value));
  }
  return static_cast<std::int32_t>(*value);
}

Result<std::optional<std::int32_t>> SqlRow::optional_int32(int index) const {
  if (is_null(index)) return std::optional<std::int32_t>();
  auto value = int32(index);
  if (!value) return fail(value.error());
  return std::optional<std::int32_t>(*value);
}

Result<bool> SqlRow::boolean(int index) const {
  auto value = int64(index);
  if (!value) return fail(value.error());
  return *value != 0;
}

// ---- function arguments ----------------------------------------------------------

SqlType SqlArguments::type(int index) const { return type_of(values_[index]); }

Result<std::optional<std::string_view>> SqlArguments::optional_text(int index) const {
  const SqlType type = this->type(index);
  if (type == SqlType::Null) return std::optional<std::string_view>();
  if (type != SqlType::Text) return fail(sql_argument_type_error(index, type));
  auto text = checked_text(values_[index], index);
  if (!text) return fail(text.error());
  return std::optional<std::string_view>(*text);
}

Result<std::string_view> SqlArguments::text(int index) const {
  const SqlType type = this->type(index);
  if (type != SqlType::Text) return fail(sql_argument_type_error(index, type));
  return checked_text(values_[index], index);
}

Result<std::optional<std::int64_t>> SqlArguments::optional_int64(int index) const {
  const SqlType type = this->type(index);
  if (type == SqlType::Null) return std::optional<std::int64_t>();
  if (type != SqlType::Integer) return fail(sql_argument_type_error(index, type));
  return std::optional<std::int64_t>(sqlite3_value_int64(values_[index]));
}

Result<std::int64_t> SqlArguments::int64(int index) const {
  const SqlType type = this->type(index);
  if (type != SqlType::Integer) return fail(sql_argument_type_error(index, type));
  return static_cast<std::int64_t>(sqlite3_value_int64(values_[index]));
}

namespace {

void result_error(sqlite3_context* context, const std::string& message) {
  sqlite3_result_error(context, message.c_str(), static_cast<int>(message.size()));
}

void set_result(sqlite3_context* context, const SqlFunctionValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    sqlite3_result_int64(context, *integer);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    sqlite3_result_text64(context, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  } else {
    sqlite3_result_null(context);
  }
}

void call_function(sqlite3_context* context, int count, sqlite3_value** values) {
  try {
    const auto& body = *static_cast<const SqlFunction*>(sqlite3_user_data(context));
    auto value = body(SqlArguments(values, count));
    if (!value) return result_error(context, value.error().message);
    set_result(context, *value);
  } catch (const std::exception& exception) {
    result_error(context, exception.what());
  } catch (...) {
    result_error(context, "unexpected failure in an SQL function");
  }
}

void destroy_function(void* body) { delete static_cast<SqlFunction*>(body); }

void call_update_hook(void* hook, int, const char* database, const char* table, sqlite3_int64 rowid) {
  (*static_cast<const SqlUpdateHook*>(hook))(database == nullptr ? std::string_view() : std::string_view(database),
                                             table == nullptr ? std::string_view() : std::string_view(table), rowid);
}

}  // namespace

// ---- connection ------------------------------------------------------------------

struct SqlConnection::Impl {
  sqlite3* db = nullptr;
  SqlStatement::Cache cache;
  SqlUpdateHook update_hook;

  ~Impl() {
    cache.clear();
    if (db != nullptr) sqlite3_close_v2(db);
  }
};

SqlConnection::SqlConnection() : impl_(std::make_unique<Impl>()) {}
SqlConnection::SqlConnection(SqlConnection&&) noexcept = default;
SqlConnection& SqlConnection::operator=(SqlConnection&&) noexcept = default;
SqlConnection::~SqlConnection() = default;

Result<SqlConnection> SqlConnection::open(const std::string& host_path, int flags) {
  SqlConnection connection;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(host_path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    Error error = db != nullptr ? error_of(db) : Error::sqlite(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return fail(std::move(error));
  }
  sqlite3_extended_result_codes(db, 1);
  connection.impl_->db = db;
  return connection;
}

bool SqlConnection::is_open() const { return impl_ != nullptr && impl_->db != nullptr; }

Status SqlConnection::set_busy_timeout(int milliseconds) {
  if (sqlite3_busy_timeout(impl_->db, milliseconds) != SQLITE_OK) return fail(last_error());
  return {};
}

Result<SqlStatement> SqlConnection::prepare(std::string_view sql) {
  std::string key(sql);
  if (sqlite3_stmt* cached = impl_->cache.take(key)) return SqlStatement(cached, &impl_->cache, std::move(key));
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(impl_->db, key.data(), static_cast<int>(key.size() + 1), SQLITE_PREPARE_PERSISTENT,
                                    &statement, &tail);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(statement);
    return fail(last_error());
  }
  if (statement == nullptr) return fail(Error::sqlite("empty SQL statement"));
  if (!only_separators(tail)) {
    sqlite3_finalize(statement);
    return fail(Error::sqlite("Multiple statements provided"));
  }
  return SqlStatement(statement, &impl_->cache, std::move(key));
}

Result<std::uint64_t> SqlConnection::execute(std::string_view sql, std::span<const SqlParam> params) {
  auto statement = prepare(sql);
  if (!statement) return fail(statement.error());
  if (auto bound = statement->bind(params); !bound) return fail(bound.error());
  return statement->execute();
}

Status SqlConnection::execute_batch(std::string_view sql) {
  const std::string text(sql);
  char* message = nullptr;
  const int rc = sqlite3_exec(impl_->db, text.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    Error error = Error::sqlite(message != nullptr ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return fail(std::move(error));
  }
  return {};
}

Status SqlConnection::create_function(std::string_view name, int arguments, SqlFunctionPurity purity,
                                      SqlFunction body) {
  const std::string text(name);
  const int flags = SQLITE_UTF8 | (purity == SqlFunctionPurity::Deterministic ? SQLITE_DETERMINISTIC : 0);
  // SQLite destroys the body when registering fails too, so it never leaks.
  const int rc = sqlite3_create_function_v2(impl_->db, text.c_str(), arguments, flags, new SqlFunction(std::move(body)),
                                            call_function, nullptr, nullptr, destroy_function);
  if (rc != SQLITE_OK) return fail(last_error());
  return {};
}

void SqlConnection::set_update_hook(SqlUpdateHook hook) {
  impl_->update_hook = std::move(hook);
  if (impl_->update_hook) {
    sqlite3_update_hook(impl_->db, call_update_hook, &impl_->update_hook);
  } else {
    sqlite3_update_hook(impl_->db, nullptr, nullptr);
  }
}

Result<std::int64_t> SqlConnection::query_int64(std::string_view sql, std::span<const SqlParam> params) {
  auto statement = prepare(sql);
  if (!statement) return fail(statement.error());
  if (auto bound = statement->bind(params); !bound) return fail(bound.error());
  auto row = statement->step();
  if (!row) return fail(row.error());
  if (!*row) return fail(sql_no_row_error());
  return statement->int64(0);
}

bool SqlConnection::is_autocommit() const { return sqlite3_get_autocommit(impl_->db) != 0; }

std::int64_t SqlConnection::total_changes() const { return sqlite3_total_changes64(impl_->db); }

Error SqlConnection::last_error() const { return error_of(impl_->db); }

int SqlConnection::last_extended_code() const { return sqlite3_extended_errcode(impl_->db); }

int SqlConnection::last_error_offset() const { return sqlite3_error_offset(impl_->db); }

sqlite3* SqlConnection::raw() const { return impl_ ? impl_->db : nullptr; }

}  // namespace vantrell
