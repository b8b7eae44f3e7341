#pragma once

#include <string_view>

#include <spdlog/sinks/sink.h>

#include "core/base/log.h"

// The process's logger before and beside the host log: warnings and errors
// go to the start-up diagnostics file (as "log" lines, or as "lifecycle"
// lines past the size cap for the shell's exits) and to standard error as
// "LEVEL: message".
namespace vantrell::app {

inline constexpr std::string_view kLifecycleTarget = "vantrell_drav::lifecycle";

// Appends "lifecycle" (forced) or "log" when the diagnostics writer exists.
void write_log_event(log::Level level, std::string_view target, std::string_view message);

// "ERROR", "WARN", ...
std::string_view level_name(log::Level level);

// The sink form of the logger, for the logging library.
spdlog::sink_ptr make_diagnostics_sink();

// Makes the diagnostics logger the only destination of every record and
// sets the level to warnings.
void install_diagnostics_logger();

}  // namespace vantrell::app
