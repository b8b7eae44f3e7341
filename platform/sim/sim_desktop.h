#pragma once

#include <memory>
#include <string>

#include "platform/desktop.h"

namespace vantrell {
class Clock;
}

namespace vantrell::platform::sim {

class SimSession;
class SimProcesses;
class SimShell;
class SimDialogs;
class SimShellIcons;
class SimVersionInfo;
class SimShellWindows;

// A Desktop over the simulated services, with typed handles to the
// simulated parts so that tests (and the control socket) can drive them.
struct SimDesktop {
  Desktop desktop;
  std::shared_ptr<SimProcesses> processes;
  std::shared_ptr<SimShell> shell;
  std::shared_ptr<SimDialogs> dialogs;
  std::shared_ptr<SimShellIcons> shell_icons;
  // Version resources of executables (none until a test sets one).
  std::shared_ptr<SimVersionInfo> version_info;
  // File Explorer's windows and tabs (made with the session).
  std::shared_ptr<SimShellWindows> explorer;
  // Windows, messages, clipboard, input, hooks, hotkeys, monitors, drawing
  // and drag and drop.
  std::shared_ptr<SimSession> session;
  // Host folder that holds everything of a test desktop; empty for the host's.
  std::string root;
  // Process id of the desktop Shell ("C:\Windows\explorer.exe").
  std::uint32_t explorer_pid = 0;
};

// A desktop for tests that touches no real user folder. Under the host
// folder `temp_root` (which must exist):
//   C\                 drive C:, with the user profile C:\Users\tester
//                      (AppData\Local, AppData\Roaming, Documents) and the
//                      program C:\Program Files\Vantrell\vantrell.exe
//   run\               sockets and locks of the single instance and pipes
//   keys\              the data-protection key
// The environment is fresh: LOCALAPPDATA, APPDATA, USERPROFILE and
// COMPUTERNAME only. The program is process 4000 (medium integrity, not
// elevated); Explorer runs as the same user and owns the Shell window. The
// registry lives in memory. Dialogs answer from their script. The session's
// waits and time-outs follow `clock` (the system clock when null).
SimDesktop make_test_desktop(const std::string& temp_root, Clock* clock = nullptr);

// The desktop of the running program on this host: the real file system
// (C: is "/"), the host's system facts and processes, the real single
// instance, pipes and data protection, and the simulated Shell, dialogs and
// registry (persisted in the simulated profile under the host's data folder).
SimDesktop make_host_desktop();

}  // namespace vantrell::platform::sim
