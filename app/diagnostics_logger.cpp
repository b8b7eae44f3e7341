#include "app/diagnostics_logger.h"

#include <unistd.h>

#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

#include "app/startup_diagnostics.h"

namespace vantrell::app {

namespace {

std::mutex stderr_mutex;

log::Level from_spdlog(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::critical:
    case spdlog::level::err: return log::Level::Error;
    case spdlog::level::warn: return log::Level::Warn;
    case spdlog::level::info: return log::Level::Info;
    case spdlog::level::debug: return log::Level::Debug;
    case spdlog::level::trace: return log::Level::Trace;
    default: return log::Level::Off;
  }
}

class DiagnosticsSink final : public spdlog::sinks::sink {
 public:
  void log(const spdlog::details::log_msg& msg) override {
    const log::Level level = from_spdlog(msg.level);
    if (level != log::Level::Error && level != log::Level::Warn) return;
    const std::string_view target(msg.logger_name.data(), msg.logger_name.size());
    const std::string_view text(msg.payload.data(), msg.payload.size());
    write_log_event(level, target, text);
    std::string line(level_name(level));
    line += ": ";
    line += text;
    line += '\n';
    std::lock_guard lock(stderr_mutex);
    std::size_t done = 0;
    while (done < line.size()) {
      const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
  }
  void flush() override {}
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}
};

}  // namespace

std::string_view level_name(log::Level level) {
  switch (level) {
    case log::Level::Off: return "OFF";
    case log::Level::Error: return "ERROR";
    case log::Level::Warn: return "WARN";
    case log::Level::Info: return "INFO";
    case log::Level::Debug: return "DEBUG";
    case log::Level::Trace: return "TRACE";
  }
  return "OFF";
}

void write_log_event(log::Level level, std::string_view target, std::string_view message) {
  auto writer = diagnostics_writer();
  if (!writer) return;
  json::Object details;
  details.push_back("level", level_name(level));
  details.push_back("target", target);
  details.push_back("message", message);
  const bool lifecycle = target == kLifecycleTarget;
  (void)writer->append_record(lifecycle ? "lifecycle" : "log", json::Value(std::move(details)), lifecycle);
}

spdlog::sink_ptr make_diagnostics_sink() { return std::make_shared<DiagnosticsSink>(); }

void install_diagnostics_logger() {
  log::init_null();
  log::add_sink(make_diagnostics_sink());
  log::set_level(log::Level::Warn);
}

}  // namespace vantrell::app
