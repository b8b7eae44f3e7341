#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "core/base/error.h"

namespace spdlog {
class logger;
namespace sinks {
class sink;
}  // namespace sinks
}  // namespace spdlog

// Logging: one logger per target ("vantrell_core::host"), all writing to the
// same sinks. Before `init` records go to standard error (warnings and
// errors only); after it, to the log file.
//
// The logging library stays in log.cpp: a call site pays for {fmt}'s core
// header only, and formats nothing when the level drops the record.
//
// Never log secrets: tokens, keys, pairing codes and passwords stay out of
// every message.
namespace vantrell::log {

enum class Level { Off, Error, Warn, Info, Debug, Trace };

// The log file's name inside the log folder.
inline constexpr std::string_view kLogFileName = "vantrell-lisker.log";

// One named logger; format strings are {fmt}'s, checked at compile time.
class Logger {
 public:
  explicit Logger(std::shared_ptr<spdlog::logger> impl);
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;
  ~Logger();

  template <class... Args>
  void trace(fmt::format_string<Args...> format, Args&&... args) {
    write(Severity::Trace, format, fmt::make_format_args(args...));
  }
  template <class... Args>
  void debug(fmt::format_string<Args...> format, Args&&... args) {
    write(Severity::Debug, format, fmt::make_format_args(args...));
  }
  template <class... Args>
  void info(fmt::format_string<Args...> format, Args&&... args) {
    write(Severity::Info, format, fmt::make_format_args(args...));
  }
  template <class... Args>
  void warn(fmt::format_string<Args...> format, Args&&... args) {
    write(Severity::Warn, format, fmt::make_format_args(args...));
  }
  template <class... Args>
  void error(fmt::format_string<Args...> format, Args&&... args) {
    write(Severity::Error, format, fmt::make_format_args(args...));
  }
  template <class... Args>
  void critical(fmt::format_string<Args...> format, Args&&... args) {
    write(Severity::Critical, format, fmt::make_format_args(args...));
  }

 private:
  friend void set_level(Level level);
  enum class Severity { Trace, Debug, Info, Warn, Error, Critical };
  void write(Severity severity, fmt::string_view format, fmt::format_args args);

  std::shared_ptr<spdlog::logger> impl_;
};

// The logger of `name`, created on first use. The reference stays valid for
// the whole process; use it as target("vantrell_core::host").info("{} x", n).
Logger& target(std::string_view name);

// Sends every record from now on to `folder`/kLogFileName (appending; the
// folder is created when missing) and sets the level. `folder` is a host path.
Status init(const std::string& folder, Level level);
// Records from now on are dropped (tests that provoke errors on purpose).
void init_null();
void set_level(Level level);
Level level();
void flush();

// Adds a further destination for every record (a diagnostics writer).
void add_sink(std::shared_ptr<spdlog::sinks::sink> sink);

}  // namespace vantrell::log
