#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/sqlite/sqlite_connection.h"

// The core writer scope: the single savepoint "vantrell_core_command" in
// which a command of several statements runs, all or nothing. One byte
// tells whether a scope is open; a second scope, nested or from another
// holder of the same byte, fails at once instead of waiting.
namespace vantrell {

inline constexpr std::string_view kNestedWriterScopeMessage = "Nested or concurrent core writer scope is not allowed.";
inline constexpr std::string_view kCoreWriterSavepoint = "vantrell_core_command";

// Who holds the core writer scope.
enum class WriterHolder : std::uint8_t {
  HistoryItems = 1,     // a command on history items or their usage counters
  Favorites = 2,        // a command on favourites, or a copy into a favourite
  SingleStatement = 4,  // one checked write statement
};

// "ROLLBACK TO vantrell_core_command; RELEASE vantrell_core_command", any
// failure discarded.
inline void rollback_core_writer_scope(SqlConnection& connection) {
  (void)connection.execute_batch("ROLLBACK TO vantrell_core_command; RELEASE vantrell_core_command");
}

// Runs `body(connection)` inside the savepoint with `state` held by
// `holder`. The body returns a Result, and so does the scope; the scope's own
// refusal is a core-storage error with kNestedWriterScopeMessage.
template <class Body>
auto run_in_core_writer_scope(std::atomic<std::uint8_t>& state, SqlConnection& connection, WriterHolder holder,
                              Body&& body) -> decltype(body(connection)) {
  using Outcome = decltype(body(connection));
  std::uint8_t expected = 0;
  if (!state.compare_exchange_strong(expected, static_cast<std::uint8_t>(holder))) {
    return Outcome(std::unexpect, Error::core_storage(std::string(kNestedWriterScopeMessage)));
  }
  struct Free {
    std::atomic<std::uint8_t>& state;
    ~Free() { state.store(0); }
  } free_on_exit{state};

  if (auto begun = connection.execute_batch("SAVEPOINT vantrell_core_command"); !begun) {
    return Outcome(std::unexpect, begun.error());
  }
  Outcome outcome = body(connection);
  if (!outcome) {
    rollback_core_writer_scope(connection);
    return outcome;
  }
  if (auto released = connection.execute_batch("RELEASE vantrell_core_command"); !released) {
    rollback_core_writer_scope(connection);
    return Outcome(std::unexpect, released.error());
  }
  return outcome;
}

}  // namespace vantrell
