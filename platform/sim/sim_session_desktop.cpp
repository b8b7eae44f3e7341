#include "platform/sim/sim_session_desktop.h"

#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_shell.h"
#include "platform/sim/sim_shell_links.h"
#include "platform/sim/sim_shell_windows.h"

namespace vantrell::platform::sim {

std::shared_ptr<SimSession> attach_session(SimDesktop& desktop, SimOptions options) {
  if (desktop.processes) {
    options.own_pid = desktop.processes->current_process_id();
    std::weak_ptr<SimProcesses> processes = desktop.processes;
    options.register_program = [processes](const std::string& image_path) -> std::uint32_t {
      auto table = processes.lock();
      if (!table) return 0;
      SimProcessSpec spec;
      spec.image_path = image_path;
      return table->add_process(spec);
    };
  }
  auto session = SimSession::create(std::move(options));
  session->attach_to(desktop.desktop);
  if (desktop.explorer_pid != 0) {
    const Hwnd shell = session->create_shell_window(desktop.explorer_pid);
    if (desktop.shell) desktop.shell->set_shell_window(DesktopShellWindow{shell, desktop.explorer_pid});
    desktop.explorer = std::make_shared<SimShellWindows>(session, desktop.explorer_pid);
    desktop.desktop.shell_windows = desktop.explorer;
  }
  if (desktop.desktop.fs && !desktop.desktop.shell_links) {
    desktop.desktop.shell_links = std::make_shared<SimShellLinks>(desktop.desktop.fs);
  }
  return session;
}

ControlTargets control_targets(const SimDesktop& desktop, std::shared_ptr<SimSession> session) {
  return ControlTargets{std::move(session), desktop.dialogs, nullptr, desktop.explorer};
}

}  // namespace vantrell::platform::sim
