#include "core/base/log.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace vantrell::log {

namespace {

spdlog::level::level_enum to_spdlog(Level level) {
  switch (level) {
    case Level::Off: return spdlog::level::off;
    case Level::Error: return spdlog::level::err;
    case Level::Warn: return spdlog::level::warn;
    case Level::Info: return spdlog::level::info;
    case Level::Debug: return spdlog::level::debug;
    case Level::Trace: return spdlog::level::trace;
  }
  return spdlog::level::off;
}

// The loggers share one fan-out sink; swapping its members (start-up, tests)
// is safe while other threads log.
struct Registry {
  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> fan_out = std::make_shared<spdlog::sinks::dist_sink_mt>();
  std::map<std::string, Logger, std::less<>> loggers;
  Level level = Level::Warn;

  Registry() {
    auto console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    console->set_pattern("%^%l%$ [%n] %v");
    fan_out->set_sinks({console});
  }
};

Registry& registry() {
  // Never destroyed: threads may still log while the process exits.
  static auto* instance = new Registry();
  return *instance;
}

}  // namespace

Logger::Logger(std::shared_ptr<spdlog::logger> impl) : impl_(std::move(impl)) {}
Logger::~Logger() = default;

void Logger::write(Severity severity, fmt::string_view format, fmt::format_args args) {
  spdlog::level::level_enum spdlog_level = spdlog::level::critical;
  switch (severity) {
    case Severity::Trace: spdlog_level = spdlog::level::trace; break;
    case Severity::Debug: spdlog_level = spdlog::level::debug; break;
    case Severity::Info: spdlog_level = spdlog::level::info; break;
    case Severity::Warn: spdlog_level = spdlog::level::warn; break;
    case Severity::Error: spdlog_level = spdlog::level::err; break;
    case Severity::Critical: spdlog_level = spdlog::level::critical; break;
  }
  if (!impl_->should_log(spdlog_level)) return;
  fmt::memory_buffer text;
  fmt::vformat_to(std::back_inserter(text), format, args);
  impl_->log(spdlog_level, spdlog::string_view_t(text.data(), text.size()));
}

Logger& target(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto found = r.loggers.find(name);
  if (found != r.loggers.end()) return found->second;
  auto logger = std::make_shared<spdlog::logger>(std::string(name), r.fan_out);
  logger->set_level(to_spdlog(r.level));
  logger->flush_on(spdlog::level::warn);
  return r.loggers.try_emplace(std::string(name), std::move(logger)).first->second;
}

Status init(const std::string& folder_name, Level level) {
  const std::filesystem::path folder(folder_name);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(Error::io(fmt::format("could not create the log folder: {}", ec.message())));
  spdlog::sink_ptr file;
  try {
    file = std::make_shared<spdlog::sinks::basic_file_sink_mt>((folder / kLogFileName).string(), false);
  } catch (const std::exception& e) {
    return fail(Error::io(fmt::format("could not open the log file: {}", e.what())));
  }
  file->set_pattern("%Y-%m-%dT%H:%M:%S.%f%z %l %n: %v");
  registry().fan_out->set_sinks({file});
  set_level(level);
  return {};
}

void init_null() { registry().fan_out->set_sinks({}); }

void set_level(Level level) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.level = level;
  for (auto& [name, logger] : r.loggers) logger.impl_->set_level(to_spdlog(level));
}

Level level() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  return r.level;
}

void flush() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.fan_out->flush();
}

void add_sink(std::shared_ptr<spdlog::sinks::sink> sink) { registry().fan_out->add_sink(std::move(sink)); }

}  // namespace vantrell::log
