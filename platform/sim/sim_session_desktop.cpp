#include "platform/sim/sim_session_desktop.h"

#include <optional>
#include <string>

#include "platform/fs.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_shell.h"
#include "platform/sim/sim_shell_links.h"
#include "platform/sim/sim_shell_windows.h"

namespace vantrell::platform::sim {

namespace {

bool ends_with_ci(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char a = text[text.size() - tail.size() + i];
    const char b = tail[i];
    if ((a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) != (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b)) return false;
  }
  return true;
}

// The folder Explorer shows for a shell request: a folder opened with its
// default verb, or explorer.exe with a folder (or "/select," and a file).
std::optional<std::string> folder_opened_by(FileSystem& fs, const ShellExecuteRequest& request) {
  std::string target = request.file;
  bool select = false;
  if (ends_with_ci(request.file, "explorer.exe")) {
    std::string_view argument = request.parameters;
    if (argument.starts_with("/select,")) {
      argument.remove_prefix(8);
      select = true;
    }
    while (!argument.empty() && argument.front() == '"') argument.remove_prefix(1);
    while (!argument.empty() && argument.back() == '"') argument.remove_suffix(1);
    target = std::string(argument);
  } else if (!request.verb.empty() && request.verb != "open" && request.verb != "explore") {
    return std::nullopt;
  }
  if (target.empty()) return std::nullopt;
  if (select) {
    const auto cut = target.find_last_of('\\');
    if (cut == std::string::npos) return std::nullopt;
    target = target.substr(0, cut == 2 ? 3 : cut);
  }
  const auto info = fs.info(target, true);
  if (!info || !info->is_directory()) return std::nullopt;
  return target;
}

}  // namespace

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
    if (desktop.shell && desktop.desktop.fs) {
      desktop.shell->set_execute_observer(
          [explorer = std::weak_ptr<SimShellWindows>(desktop.explorer),
           fs = std::weak_ptr<FileSystem>(desktop.desktop.fs)](const ShellExecuteRequest& request) {
            auto windows = explorer.lock();
            auto files = fs.lock();
            if (!windows || !files) return;
            if (auto folder = folder_opened_by(*files, request)) windows->open_folder(*folder);
          });
    }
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
