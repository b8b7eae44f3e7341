#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32_error.h"

namespace vantrell::platform {

// The process environment as the program sees it: names compared ignoring
// ASCII letter case, values as raw bytes (callers check that they are valid
// UTF-8 where they need valid Unicode). Thread-safe; changes are seen
// by every later read and by programs started through Processes. The host's
// own environment is copied once and never written to (setenv is not safe
// while other threads read it).
class Environment {
 public:
  using Variables = std::vector<std::pair<std::string, std::string>>;

  Environment() = default;
  explicit Environment(const Variables& variables);
  Environment(const Environment& other);
  Environment& operator=(const Environment& other);

  // A copy of the host's environment.
  static Environment from_host();

  std::optional<std::string> get(std::string_view name) const;
  bool contains(std::string_view name) const { return get(name).has_value(); }
  // SetEnvironmentVariableW: an empty name or one that holds "=" or NUL, or a
  // value that holds NUL, gives ERROR_INVALID_PARAMETER. A variable that
  // exists under another letter case is replaced.
  Win32Status set(std::string_view name, std::string_view value);
  // Removing a variable that does not exist succeeds.
  void remove(std::string_view name);
  // All variables, sorted by name ignoring ASCII case.
  Variables snapshot() const;
  // "NAME=value" entries for a program start.
  std::vector<std::string> entries() const;

 private:
  mutable std::mutex mutex_;
  Variables variables_;
};

}  // namespace vantrell::platform
