#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace vantrell {

// Where an error came from. The kind decides the prefix of the displayed text,
// which callers and logs rely on.
enum class ErrorKind {
  Sqlite,
  Io,
  Json,
  NotFound,
  CoreStorage,
  Other,
};

// The core's error value. `message` is the text without prefix; a message that
// starts with an upper-case code and a colon ("WRITE_CONFLICT: ...") can be
// recognised with `code()`.
struct Error {
  ErrorKind kind = ErrorKind::Other;
  std::string message;

  static Error sqlite(std::string message) { return {ErrorKind::Sqlite, std::move(message)}; }
  static Error io(std::string message) { return {ErrorKind::Io, std::move(message)}; }
  static Error json(std::string message) { return {ErrorKind::Json, std::move(message)}; }
  static Error not_found(std::string message) { return {ErrorKind::NotFound, std::move(message)}; }
  static Error core_storage(std::string message) { return {ErrorKind::CoreStorage, std::move(message)}; }
  static Error other(std::string message) { return {ErrorKind::Other, std::move(message)}; }

  // Prefix by kind followed by the message ("sqlite: database is locked").
  std::string to_string() const;

  // The leading code of the message ("WRITE_CONFLICT") or empty when the
  // message does not start with upper-case letters, digits or '_' then ':'.
  std::string_view code() const;
  bool has_code(std::string_view wanted) const { return code() == wanted; }

  friend bool operator==(const Error&, const Error&) = default;
};

std::string_view error_prefix(ErrorKind kind);

template <class T>
using Result = std::expected<T, Error>;

using Status = std::expected<void, Error>;

inline std::unexpected<Error> fail(Error error) { return std::unexpected<Error>(std::move(error)); }

}  // namespace vantrell

// Propagation inside a function that returns a Result or Status. Both macros
// take the expression as the last argument(s), so braces with commas inside
// need no extra parentheses.
//
//   VANTRELL_TRY(statement.bind({a, b}));                // returns its error
//   VANTRELL_ASSIGN_OR_RETURN(auto row, read_row(id));   // row is the value
//
// VANTRELL_ASSIGN_OR_RETURN declares a hidden local, so it is a statement of
// its own (never the body of an unbraced if).
#define VANTRELL_CONCAT_IMPL(a, b) a##b
#define VANTRELL_CONCAT(a, b) VANTRELL_CONCAT_IMPL(a, b)

#define VANTRELL_TRY(...) VANTRELL_TRY_IMPL(VANTRELL_CONCAT(vantrell_try_, __COUNTER__), __VA_ARGS__)
#define VANTRELL_TRY_IMPL(tmp, ...)                                                 \
  do {                                                                              \
    auto&& tmp = (__VA_ARGS__);                                                     \
    if (!tmp) return ::std::unexpected(::std::forward<decltype(tmp)>(tmp).error()); \
  } while (false)

#define VANTRELL_ASSIGN_OR_RETURN(lhs, ...) \
  VANTRELL_ASSIGN_OR_RETURN_IMPL(VANTRELL_CONCAT(vantrell_result_, __COUNTER__), lhs, __VA_ARGS__)
#define VANTRELL_ASSIGN_OR_RETURN_IMPL(tmp, lhs, ...)           \
  auto tmp = (__VA_ARGS__);                                     \
  if (!tmp) return ::std::unexpected(::std::move(tmp).error()); \
  lhs = ::std::move(*tmp)
