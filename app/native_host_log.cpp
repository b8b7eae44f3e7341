#include "app/native_host_log.h"

#include <atomic>
#include <memory>
#include <mutex>

#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/sinks/sink.h>

#include "app/diagnostics_logger.h"
#include "core/base/text.h"

namespace vantrell::app {

namespace {

// Passes on the records below warning level only: warnings and errors reach
// standard error through the diagnostics logger already.
class BelowWarningSink final : public spdlog::sinks::sink {
 public:
  explicit BelowWarningSink(spdlog::sink_ptr inner) : inner_(std::move(inner)) {}
  void log(const spdlog::details::log_msg& msg) override {
    if (msg.level >= spdlog::level::warn) return;
    inner_->log(msg);
  }
  void flush() override { inner_->flush(); }
  void set_pattern(const std::string& pattern) override { inner_->set_pattern(pattern); }
  void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
    inner_->set_formatter(std::move(formatter));
  }

 private:
  spdlog::sink_ptr inner_;
};

template <class Sink>
spdlog::sink_ptr console_sink(bool no_color) {
  auto sink = std::make_shared<Sink>(no_color ? spdlog::color_mode::never : spdlog::color_mode::always);
  sink->set_pattern("%Y-%m-%dT%H:%M:%S.%f%z %^%l%$ %n: %v");
  return std::make_shared<BelowWarningSink>(std::move(sink));
}

std::atomic<bool> installed{false};

}  // namespace

log::Level log_filter_level(const std::optional<std::string>& filter) {
  if (!filter) return log::Level::Info;
  const std::string name = text::ascii_lower(text::trim(*filter));
  if (name == "trace") return log::Level::Trace;
  if (name == "debug") return log::Level::Debug;
  if (name == "info") return log::Level::Info;
  if (name == "warn") return log::Level::Warn;
  if (name == "error") return log::Level::Error;
  if (name == "off") return log::Level::Off;
  return log::Level::Info;
}

void init_native_host_log(const NativeHostLogInputs& inputs) {
  auto& service = log::target(kServiceTarget);
  if (installed.exchange(true)) {
    service.info("DRAV native host service starting without WebView");
    return;
  }
  const log::Level level = log_filter_level(inputs.filter);
  Status opened = log::init(inputs.logs_folder, level);
  log::add_sink(make_diagnostics_sink());
  if (opened) {
    log::add_sink(console_sink<spdlog::sinks::ansicolor_stderr_sink_mt>(inputs.no_color));
    service.info("DRAV native host service starting without WebView");
    return;
  }
  log::init_null();
  log::add_sink(make_diagnostics_sink());
  log::add_sink(console_sink<spdlog::sinks::ansicolor_stdout_sink_mt>(inputs.no_color));
  log::set_level(level);
  service.warn("Native host log file could not be opened error=\"{}\" path=\"{}/{}\"", opened.error().message,
               inputs.logs_folder, log::kLogFileName);
}

}  // namespace vantrell::app
