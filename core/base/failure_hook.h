#pragma once

#include <source_location>
#include <string_view>

namespace vantrell {

// What an internal failure (a fault that ends a thread or the process, not an
// error value) reports: the text and where it was caught.
struct FailureInfo {
  std::string_view message;
  std::source_location location;
};

// The process's failure hook: the program's shell fills it once at start-up
// (diagnostics record, dialog); without it failures only reach the log.
using FailureHook = void (*)(const FailureInfo& info);

// Installs `hook` and returns the one installed before (null when none).
// Safe from any thread.
FailureHook set_failure_hook(FailureHook hook);

// Calls the installed hook, if any. Called by the catch-all of named threads
// and by fatal_error before the process ends.
void report_internal_failure(const FailureInfo& info);

}  // namespace vantrell
