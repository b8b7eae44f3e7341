#pragma once

#include <expected>
#include <string>
#include <string_view>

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
