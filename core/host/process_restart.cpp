#include "core/host/process_restart.h"

#include <fmt/format.h>

#include <optional>

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/config/run_as_administrator.h"
#include "core/host/restart_environment.h"
#include "platform/temp_file.h"
#include "platform/win32_error.h"

namespace vantrell {
namespace {

constexpr std::string_view kLogTarget = "vantrell_core::process_restart";

struct ShellError {
  std::string text;
  platform::HResult code = platform::kEFail;
};

ShellError own_error(std::string text) { return {std::move(text), platform::kEFail}; }

// The call's own text; the code travels beside it.
ShellError call_error(std::string_view prefix, platform::HResult hr) {
  std::string text = platform::hresult_message(hr);
  if (text.empty()) text = platform::hresult_error_text(hr);
  return {std::string(prefix) + text, hr};
}

bool is_existing_file(platform::FileSystem& fs, std::string_view path) {
  auto info = fs.info(path, true);
  return info && !info->is_directory();
}

std::string working_directory_for(const DesktopShellIo& io, std::string_view executable) {
  std::string folder = windows_parent_path(executable);
  if (!folder.empty()) return folder;
  std::string windows = io.environment.get("WINDIR").value_or(io.environment.get("SystemRoot").value_or("C:\\Windows"));
  return join_windows_path(windows, "System32");
}

// The Shell's token must be unelevated, in the medium integrity band and of
// the same user as this process.
std::optional<ShellError> verify_desktop_token(const DesktopShellIo& io, std::uint32_t shell_pid) {
  auto wrap = [](ShellError inner) {
    inner.text = "Verify desktop token: " + inner.text;
    return inner;
  };
  auto shell_token = io.processes.token(shell_pid);
  if (!shell_token) return wrap({shell_token.error().text(), shell_token.error().hresult()});
  if (shell_token->integrity_rid == 0) return wrap(own_error("Desktop token has no integrity level"));
  auto own_token = io.processes.token(io.processes.current_process_id());
  if (!own_token) return wrap({own_token.error().text(), own_token.error().hresult()});

  const bool medium = (shell_token->integrity_rid & 0xFFFFF000u) == platform::kIntegrityMedium;
  const bool same_user = shell_token->user_sid == own_token->user_sid;
  if (!shell_token->elevated && medium && same_user) return std::nullopt;
  return wrap(own_error(fmt::format("Desktop token cannot satisfy ordinary restart: elevated={}, integrity={:x}, "
                                    "same_user={}",
                                    shell_token->elevated, shell_token->integrity_rid, same_user)));
}

std::string_view step_prefix(platform::DesktopAutomationStep step) {
  using Step = platform::DesktopAutomationStep;
  switch (step) {
    case Step::ServiceProvider: return "Desktop service provider: ";
    case Step::BrowserService: return "Desktop browser service: ";
    case Step::ActiveView: return "Desktop active view: ";
    case Step::BackgroundObject: return "Desktop background object: ";
    case Step::FolderAutomation: return "Desktop folder automation: ";
    case Step::Application: return "";
    case Step::ShellAutomation: return "Desktop Shell automation: ";
  }
  return "";
}

// From the Shell window to its automation object; nothing when the walk
// reached it with the Shell unchanged.
std::optional<ShellError> reach_shell_automation(const DesktopShellIo& io) {
  const platform::DesktopShellWindow shell = io.shell.shell_window();
  if (shell.hwnd == 0 || shell.pid == 0) return own_error("No desktop Shell window in this session");
  if (auto refused = verify_desktop_token(io, shell.pid)) return refused;

  auto automation = io.shell.find_desktop_automation_window();
  if (!automation) return call_error("", automation.error());
  const auto shell_low = static_cast<std::uint32_t>(shell.hwnd & 0xFFFFFFFFu);
  if (*automation != shell_low) {
    return own_error(fmt::format("Desktop window mismatch: Shell={} automation={}", shell.hwnd, *automation));
  }
  for (int s = static_cast<int>(platform::DesktopAutomationStep::ServiceProvider);
       s <= static_cast<int>(platform::DesktopAutomationStep::ShellAutomation); ++s) {
    const auto step = static_cast<platform::DesktopAutomationStep>(s);
    const platform::HResult hr = io.shell.desktop_automation_step(step);
    if (!platform::hresult_succeeded(hr)) return call_error(step_prefix(step), hr);
  }
  const platform::DesktopShellWindow again = io.shell.shell_window();
  if (again.hwnd != shell.hwnd || again.pid != shell.pid) {
    return own_error("Desktop Shell changed during restart lookup");
  }
  return std::nullopt;
}

}  // namespace

bool launch_through_desktop_shell(const DesktopShellIo& io, std::string_view executable,
                                  std::string_view arguments) {
  if (!is_existing_file(io.fs, executable)) return false;
  if (text::utf16_length(executable) + text::utf16_length(arguments) > kMaxShellLaunchUnits) return false;
  const std::string directory = working_directory_for(io, executable);

  if (auto error = reach_shell_automation(io)) {
    log::target(kLogTarget).warn("Desktop Shell restart unavailable error=\"{} (0x{:08X})\"", error->text,
                                 static_cast<std::uint32_t>(error->code));
    return false;
  }
  platform::ShellExecuteRequest request;
  request.file = std::string(executable);
  request.parameters = std::string(arguments);
  request.directory = directory;
  request.verb = "";
  request.show = platform::kSwShowNormal;
  return platform::hresult_succeeded(io.shell.shell_dispatch_execute(request));
}

std::string build_demoted_command_line(std::span<const std::string> arguments,
                                       const platform::Environment& environment,
                                       std::string_view current_directory) {
  std::vector<std::string> kept;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (text::equals_ascii_ci(argument, kDemoteAttemptedArgument) || argument.starts_with(kRestartEnvironmentPrefix)) {
      continue;
    }
    kept.push_back(argument);
  }
  std::vector<std::string> marker;
  append_restart_environment_marker(marker, environment, current_directory);

  std::string text;
  auto append = [&](std::string_view part) {
    if (!text.empty()) text += ' ';
    text += part;
  };
  for (const std::string& argument : kept) append(quote_command_line_argument(argument));
  append(quote_command_line_argument(marker.back()));
  append(kDemoteAttemptedArgument);
  return text;
}

bool relaunch_demoted(const DesktopShellIo& io, std::span<const std::string> arguments) {
  auto exe = io.processes.own_executable_path();
  if (!exe || !is_existing_file(io.fs, *exe)) return false;
  return launch_through_desktop_shell(io, *exe,
                                      build_demoted_command_line(arguments, io.environment, io.fs.current_directory()));
}

}  // namespace vantrell
