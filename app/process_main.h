#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell_services.h"
#include "core/base/error.h"

namespace vantrell {
class Clock;
}
namespace vantrell::platform {
struct Desktop;
}

namespace vantrell::app {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitPanic = 101;

// What the process entry works with.
struct ProcessIo {
  // The command line, the program path first.
  std::vector<std::string> arguments;
  platform::Desktop& desktop;
  Clock& clock;
  std::uint32_t pid = 0;
  ShellServices services;
  // Standard output and standard error (whole texts).
  std::function<void(std::string_view)> out;
  std::function<void(std::string_view)> err;
};

// The start-up sequence: parse, open the native host (or hold the single
// instance), run the UI, shut down. Success, or the failing step's text.
Status run_desktop_app(ProcessIo& io);

// The process entry: diagnostics and failure handlers for an interactive
// launch, the logger, the run, and the exit code (0, 1, or 101 for an
// exception that escaped the run).
int process_main(ProcessIo& io);

}  // namespace vantrell::app
