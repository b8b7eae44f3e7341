#include "core/host/restart_handoff.h"

#include <charconv>
#include <optional>

#include "core/base/text.h"
#include "core/config/run_as_administrator.h"
#include "core/host/process_restart.h"
#include "core/host/restart_environment.h"
#include "platform/temp_file.h"

namespace vantrell {
namespace {

struct RestartParent {
  std::uint32_t pid = 0;
  std::uint64_t creation_time = 0;
};

// One optional "+", then decimal digits only, fitting the type.
template <class T>
std::optional<T> parse_unsigned_part(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  T value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<RestartParent> parse_restart_parent(std::string_view value) {
  const std::size_t colon = value.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto pid = parse_unsigned_part<std::uint32_t>(value.substr(0, colon));
  const auto time = parse_unsigned_part<std::uint64_t>(value.substr(colon + 1));
  if (!pid || !time || *pid == 0 || *time == 0) return std::nullopt;
  return RestartParent{*pid, *time};
}

std::string join_quoted(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    if (!text.empty()) text += ' ';
    text += quote_command_line_argument(argument);
  }
  return text;
}

}  // namespace

std::vector<std::string> forwarded_arguments(std::span<const std::string> arguments) {
  std::vector<std::string> kept;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.starts_with(kRestartParentPrefix) || argument.starts_with(kRestartEnvironmentPrefix) ||
        text::equals_ascii_ci(argument, kDemoteAttemptedArgument)) {
      continue;
    }
    kept.push_back(argument);
  }
  return kept;
}

Result<std::uint64_t> process_creation_time(platform::Processes& processes, std::uint32_t pid) {
  auto time = processes.creation_time(pid);
  if (!time) return fail(Error::other("Cannot identify restart parent: " + time.error().text()));
  return *time;
}

Status RestartReplacementGate::launch(const RestartHandoffIo& io, bool through_desktop_shell) {
  std::lock_guard lock(mutex_);
  if (launched_) return {};

  auto exe = io.processes.own_executable_path();
  if (!exe) return fail(Error::other(exe.error().text()));
  std::vector<std::string> arguments = forwarded_arguments(io.arguments);
  const std::uint32_t own_pid = io.processes.current_process_id();
  VANTRELL_ASSIGN_OR_RETURN(auto created, process_creation_time(io.processes, own_pid));
  arguments.push_back(std::string(kRestartParentPrefix) + std::to_string(own_pid) + ":" + std::to_string(created));

  if (through_desktop_shell) {
    append_restart_environment_marker(arguments, io.environment, io.fs.current_directory());
    const DesktopShellIo shell_io{io.shell, io.processes, io.fs, io.environment};
    if (!launch_through_desktop_shell(shell_io, *exe, join_quoted(arguments))) {
      return fail(Error::other(
          "Cannot launch an ordinary-permission Vantrell through the desktop Explorer; current instance retained."));
    }
  } else {
    platform::SpawnRequest request;
    request.program = *exe;
    request.arguments = std::move(arguments);
    const std::string folder = windows_parent_path(*exe);
    request.working_directory = folder.empty() ? "." : folder;
    request.no_window = true;
    auto spawned = io.processes.spawn(request);
    if (!spawned) return fail(Error::other("Cannot launch replacement: " + spawned.error().text()));
  }
  launched_ = true;
  return {};
}

bool RestartReplacementGate::replacement_launched() const {
  std::lock_guard lock(mutex_);
  return launched_;
}

Status wait_for_restart_parent(const RestartHandoffIo& io) {
  VANTRELL_TRY(apply_restart_environment(io.environment, io.arguments));

  std::optional<RestartParent> parent;
  for (std::size_t i = 1; i < io.arguments.size(); ++i) {
    const std::string& argument = io.arguments[i];
    if (!argument.starts_with(kRestartParentPrefix)) continue;
    if (parent) return fail(Error::other("Duplicate restart parent argument."));
    parent = parse_restart_parent(std::string_view(argument).substr(kRestartParentPrefix.size()));
    if (!parent) return fail(Error::other("Invalid restart parent argument."));
  }
  if (!parent) return {};

  // Opening and reading the creation time are one call here: a process that
  // no longer exists answers ERROR_INVALID_PARAMETER.
  auto created = io.processes.creation_time(parent->pid);
  if (!created) {
    if (created.error().code == platform::kErrorInvalidParameter) return {};
    return fail(Error::other("Cannot wait for restart parent: " + created.error().text()));
  }
  if (*created != parent->creation_time) return {};

  auto waited = io.processes.wait(parent->pid, kRestartParentWaitMs);
  if (!waited) return fail(Error::other("Restart wait failed: " + waited.error().text()));
  if (*waited == platform::WaitOutcome::TimedOut) {
    return fail(Error::other("Previous Vantrell did not exit; replacement was not started."));
  }
  return {};
}

}  // namespace vantrell
