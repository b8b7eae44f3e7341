#pragma once

#include <memory>

#include "platform/sim/control_commands.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_session.h"

namespace vantrell::platform::sim {

// Adds the simulated session (windows, messages, clipboard, input, hooks,
// hotkeys, monitors, drawing, drag and drop, tray) to a simulated desktop:
// the session's own process is the desktop's, every program it starts is
// added to the desktop's process table, and the Shell's window is a window of
// the session owned by the desktop's Explorer.
std::shared_ptr<SimSession> attach_session(SimDesktop& desktop, SimOptions options = {});

// What the control socket drives on such a desktop.
ControlTargets control_targets(const SimDesktop& desktop, std::shared_ptr<SimSession> session);

}  // namespace vantrell::platform::sim
