#pragma once

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/error.h"
#include "core/store/history_store.h"
#include "core/sqlite/sqlite_transaction.h"

// The three doors through which every change of the history store passes:
// the checked write statement, the checked transaction and the core writer
// scope (the single savepoint "vantrell_core_command").
namespace vantrell {

// A refusal the store decides itself: an Sqlite-kind error whose text is
// exactly the message.
inline Error store_error(std::string message) { return Error::sqlite(std::move(message)); }

inline constexpr std::string_view kNestedWriterScopeMessage = "Nested or concurrent core writer scope is not allowed.";
inline constexpr std::string_view kCoreWriterSavepoint = "vantrell_core_command";

// Who holds the core writer scope.
enum class WriterHolder : std::uint8_t {
  HistoryItems = 1,     // a command on history items or their usage counters
  Favorites = 2,        // a command on favourites, or a copy into a favourite
  SingleStatement = 4,  // one checked write statement
};

// One SQL statement, checked and rewritten for the store's mode, with its
// parameters bound to ?1, ?2, ...; the number of rows it changed. A statement
// that yields rows, or a parameter list of the wrong length, is refused.
Result<std::uint64_t> execute_in_writer_scope(HistoryStore& store, std::string_view sql,
                                              std::span<const SqlParam> params);
Result<std::uint64_t> execute_in_writer_scope(HistoryStore& store, std::string_view sql,
                                              std::initializer_list<SqlParam> params);
Result<std::uint64_t> execute_in_writer_scope(HistoryStore& store, std::string_view sql);
Result<std::uint64_t> execute_in_writer_scope(HistoryStore& store, std::string_view sql, std::string_view text);

// A deferred transaction begun after the read check (and, in document mode,
// refused with WRITE_CONFLICT when another program committed meanwhile).
// Dropping it without a successful commit rolls it back.
class CheckedTransaction {
 public:
  CheckedTransaction(CheckedTransaction&&) noexcept = default;
  CheckedTransaction& operator=(CheckedTransaction&&) = delete;

  Status commit() { return transaction_.commit(); }

 private:
  friend Result<CheckedTransaction> begin_checked_transaction(HistoryStore& store);
  explicit CheckedTransaction(SqlTransaction transaction) : transaction_(std::move(transaction)) {}
  SqlTransaction transaction_;
};

Result<CheckedTransaction> begin_checked_transaction(HistoryStore& store);

// "ROLLBACK TO vantrell_core_command; RELEASE vantrell_core_command", any
// failure discarded.
void rollback_core_writer_scope(SqlConnection& connection);

// Runs `body(connection)` inside the savepoint "vantrell_core_command" with
// the writer scope held by `holder`. The body returns
// std::expected<T, std::string>; so does the scope (its failures are texts
// that the caller turns into core errors). A scope that is already held fails
// at once with kNestedWriterScopeMessage and never waits.
template <class Body>
auto run_in_core_writer_scope(HistoryStore& store, WriterHolder holder, Body&& body)
    -> decltype(body(store.connection)) {
  using Outcome = decltype(body(store.connection));
  std::uint8_t expected = 0;
  if (!store.writer_scope->compare_exchange_strong(expected, static_cast<std::uint8_t>(holder))) {
    return Outcome(std::unexpect, std::string(kNestedWriterScopeMessage));
  }
  struct Free {
    std::atomic<std::uint8_t>& state;
    ~Free() { state.store(0); }
  } free_on_exit{*store.writer_scope};

  SqlConnection& connection = store.connection;
  if (auto begun = connection.execute_batch("SAVEPOINT vantrell_core_command"); !begun) {
    return Outcome(std::unexpect, begun.error().message);
  }
  Outcome outcome = body(connection);
  if (!outcome) {
    rollback_core_writer_scope(connection);
    return outcome;
  }
  if (auto released = connection.execute_batch("RELEASE vantrell_core_command"); !released) {
    rollback_core_writer_scope(connection);
    return Outcome(std::unexpect, released.error().message);
  }
  return outcome;
}

}  // namespace vantrell
