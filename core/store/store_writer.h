#pragma once

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/error.h"
#include "core/sqlite/sqlite_transaction.h"
#include "core/storage_core/items/core_writer_scope.h"
#include "core/store/history_store.h"

// The three doors through which every change of the history store passes:
// the checked write statement, the checked transaction and the core writer
// scope (the single savepoint "vantrell_core_command").
namespace vantrell {

// A refusal the store decides itself: an Sqlite-kind error whose text is
// exactly the message.
inline Error store_error(std::string message) { return Error::sqlite(std::move(message)); }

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

// Runs `body(connection)` inside the savepoint "vantrell_core_command" with
// the writer scope held by `holder` (core_writer_scope.h). The body returns a
// Result; so does the scope. A scope that is already held fails at once with
// a core-storage error kNestedWriterScopeMessage and never waits.
template <class Body>
auto run_in_core_writer_scope(HistoryStore& store, WriterHolder holder, Body&& body)
    -> decltype(body(store.connection)) {
  return run_in_core_writer_scope(*store.writer_scope, store.connection, holder, std::forward<Body>(body));
}

}  // namespace vantrell
