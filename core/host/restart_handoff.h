#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/processes.h"
#include "platform/shell.h"

// The program restarts by starting a replacement of its own executable and
// then ending through the UI's normal exit path. The replacement is told
// which process it replaces (process id and creation time, which together
// survive the reuse of an id) and waits for it to end before it takes the
// single-instance lock and opens the data root.
namespace vantrell {

inline constexpr std::string_view kRestartParentPrefix = "--vantrell-restart-parent=";
// How long a replacement waits for its predecessor.
inline constexpr std::uint32_t kRestartParentWaitMs = 30'000;

// What the hand-off uses of the system. `arguments` is the process's
// command line, the program path first.
struct RestartHandoffIo {
  platform::Processes& processes;
  platform::Shell& shell;
  platform::FileSystem& fs;
  platform::Environment& environment;
  std::span<const std::string> arguments;
};

// At most one replacement per process lifetime: the first successful launch
// closes the gate, and later requests report success without starting
// another. Launches run one after the other.
class RestartReplacementGate {
 public:
  Status launch(const RestartHandoffIo& io, bool through_desktop_shell);
  bool replacement_launched() const;

 private:
  mutable std::mutex mutex_;
  bool launched_ = false;
};

// The arguments after the program path without the hand-off options (the
// two valued ones matched in exact case, the demote flag ignoring ASCII
// case).
std::vector<std::string> forwarded_arguments(std::span<const std::string> arguments);

// A process's creation time (100 ns units since 1601), or "Cannot identify
// restart parent: " and the system's text.
Result<std::uint64_t> process_creation_time(platform::Processes& processes, std::uint32_t pid);

// Run first at start-up: applies a carried environment, then waits up to
// 30 s for the predecessor named on the command line. Success when no
// predecessor is named, it has ended, or its id now names another process.
Status wait_for_restart_parent(const RestartHandoffIo& io);

}  // namespace vantrell
