#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/processes.h"
#include "platform/shell.h"

// Starting the program at the signed-in user's ordinary rights: the desktop
// Shell runs with the user's ordinary token, so the program asks the Shell's
// automation object to start it, after making sure the Shell really is an
// unelevated, medium-integrity process of the same user. The cold-start
// demotion (an elevated start the user did not ask for) is built on it.
namespace vantrell {

struct DesktopShellIo {
  platform::Shell& shell;
  platform::Processes& processes;
  platform::FileSystem& fs;
  platform::Environment& environment;
};

// Longest executable path plus argument text, in UTF-16 units.
inline constexpr std::size_t kMaxShellLaunchUnits = 32'762;

// True when the Shell took the request (not that the program runs yet).
// Failures on the way to the Shell are logged once here.
bool launch_through_desktop_shell(const DesktopShellIo& io, std::string_view executable,
                                  std::string_view arguments);

// The argument text of the cold-start demotion: the current arguments
// without an old demote flag and environment marker, quoted, then a fresh
// environment marker and the demote flag. `arguments` starts with the
// program path.
std::string build_demoted_command_line(std::span<const std::string> arguments,
                                       const platform::Environment& environment,
                                       std::string_view current_directory);

// Starts the program again at ordinary rights through the desktop Shell.
bool relaunch_demoted(const DesktopShellIo& io, std::span<const std::string> arguments);

}  // namespace vantrell
