#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/log.h"

// The host log: from the native host service's start on, every record at or
// above the filter goes to "vantrell-lisker.log" in the data root's logs
// folder, and reaches standard error once (warnings and errors through the
// diagnostics logger, the rest in colour unless NO_COLOR is set).
namespace vantrell::app {

inline constexpr std::string_view kLogFilterVariable = "VANTRELL_LOG";
inline constexpr std::string_view kServiceTarget = "vantrell_drav::service";

// The level a filter text names ("trace", "debug", "info", "warn", "error",
// "off", any ASCII case); info for an absent or unknown one.
log::Level log_filter_level(const std::optional<std::string>& filter);

struct NativeHostLogInputs {
  std::string logs_folder;  // a host path
  std::optional<std::string> filter;
  bool no_color = false;  // NO_COLOR set to a non-empty value
};

// Installs the host log once per process; later calls only log their
// start-up record. Never fails: a file that cannot be opened is reported as
// a warning, and records then go to standard output.
void init_native_host_log(const NativeHostLogInputs& inputs);

}  // namespace vantrell::app
