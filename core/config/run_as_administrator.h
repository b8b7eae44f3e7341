#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"
#include "platform/fs.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/system_facts.h"

// The "run as administrator" setting (GlobalConfig.json, RunAsAdministrator)
// kept in force: at start-up the process relaunches itself elevated (through
// a scheduled task registered by an earlier elevated start, else through the
// elevation prompt) or gives elevation up when the setting is off; a change
// of the setting offers a restart.
namespace vantrell {

inline constexpr std::string_view kAdminElevationTaskName = "Wendlebrooks.Vantrell.Lisker.AdminElevation";
inline constexpr std::string_view kDemoteAttemptedArgument = "--vantrell-demote-attempted";

enum class RunAsAdministratorSetting : std::uint8_t { NotSet, Off, On };

// What the elevation steps use of the system and of the host.
struct ElevationIo {
  platform::FileSystem& fs;
  platform::SystemFacts& system;
  platform::Processes& processes;
  platform::Shell& shell;
  platform::Dialogs& dialogs;
  // Whether the process runs headless; asked at each use.
  std::function<bool()> is_headless;
  // Starts the program again without elevation through the desktop Shell;
  // true when the start was handed over.
  std::function<bool()> relaunch_unelevated;
};

// The current process token says it is elevated; false when it cannot be read.
bool is_process_elevated(platform::Processes& processes);

// RunAsAdministrator (only when absent, runAsAdministrator) as a boolean;
// NotSet for a missing or broken file and for a value of another type.
RunAsAdministratorSetting read_run_as_administrator_setting(platform::FileSystem& fs, std::string_view path);

// Runs the task scheduler's command-line tool without a window and waits for
// it; nothing when it cannot be started.
std::optional<platform::ProgramOutput> run_schtasks(platform::Processes& processes,
                                                    const std::vector<std::string>& arguments);

// Makes the process agree with the setting at start-up. `command_line` is
// the program path followed by its arguments. Nothing: start-up goes on in
// this process. A value: end the process with that exit code (0: a successor
// was started; 1: elevation was refused or failed).
std::optional<int> apply_run_as_administrator_at_startup(const ElevationIo& io,
                                                         std::span<const std::string> command_line,
                                                         std::string_view global_config_path);

struct ElevationRestartRequest {
  // Start the successor through the desktop Shell, without elevation.
  bool without_elevation = false;

  friend bool operator==(const ElevationRestartRequest&, const ElevationRestartRequest&) = default;
};

// After the setting changed: removes the task when it was turned off and asks
// whether to restart now. A restart request when the user agreed.
std::optional<ElevationRestartRequest> confirm_run_as_administrator_change(const ElevationIo& io, bool old_value,
                                                                           bool new_value, std::uint64_t owner);

// Any argument, the program path included, equals the demotion marker
// (ASCII case ignored): this process was already restarted without elevation.
bool has_demote_attempted_flag(std::span<const std::string> command_line);

// One argument quoted for a Windows command line so that the C runtime's
// parser gives it back unchanged.
std::string quote_command_line_argument(std::string_view argument);

}  // namespace vantrell
