#include "core/config/run_as_administrator.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "core/base/text.h"
#include "core/config/config_file.h"
#include "core/config/json_members.h"
#include "platform/temp_file.h"
#include "platform/windows_path.h"

namespace vantrell {

namespace {

constexpr std::string_view kBackgroundArgument = "--background";

std::vector<std::string> task_arguments(std::initializer_list<std::string_view> head,
                                        std::initializer_list<std::string_view> tail = {}) {
  std::vector<std::string> out;
  for (std::string_view a : head) out.emplace_back(a);
  out.emplace_back(kAdminElevationTaskName);
  for (std::string_view a : tail) out.emplace_back(a);
  return out;
}

void delete_task(platform::Processes& processes) {
  (void)run_schtasks(processes, task_arguments({"/Delete", "/TN"}, {"/F"}));
}

bool dialogs_allowed(platform::SystemFacts& system) {
  return system.environment().get("VANTRELL_LISKER_ALLOW_DIALOGS") == std::optional<std::string>("1");
}

std::string unicode_lower(std::string_view s) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

// Whether the task's detailed listing runs this very executable.
bool listing_names_executable(platform::FileSystem& fs, const std::string& exe, std::string_view listing) {
  std::string path = platform::is_absolute_windows_path(exe) ? exe : join_windows_path(fs.current_directory(), exe);
  if (path.starts_with("\\\\?\\") || path.starts_with("//?/")) path.erase(0, 4);
  return unicode_lower(listing).find(unicode_lower(path)) != std::string::npos;
}

// The task registered by an earlier elevated start: true when it was run and
// the elevated successor is starting.
bool start_through_task(const ElevationIo& io, const std::string& exe) {
  auto query = run_schtasks(io.processes, task_arguments({"/Query", "/TN"}));
  if (!query || query->exit_code != 0) return false;
  auto detail = run_schtasks(io.processes, task_arguments({"/Query", "/TN"}, {"/FO", "LIST", "/V"}));
  if (!detail || !listing_names_executable(io.fs, exe, detail->standard_output)) return false;
  auto run = run_schtasks(io.processes, task_arguments({"/Run", "/TN"}));
  return run && run->exit_code == 0;
}

int start_through_prompt(const ElevationIo& io, const std::string& exe, std::span<const std::string> command_line) {
  std::string parameters;
  for (std::size_t i = 1; i < command_line.size(); ++i) {
    if (i > 1) parameters += ' ';
    parameters += quote_command_line_argument(command_line[i]);
  }
  std::string folder = windows_parent_path(exe);
  if (folder.empty()) folder = "C:\\Windows\\System32";

  platform::ShellExecuteRequest request;
  request.verb = "runas";
  request.file = exe;
  request.parameters = std::move(parameters);
  request.directory = std::move(folder);
  request.show = platform::kSwShowNormal;
  platform::ShellExecuteResult result = io.shell.shell_execute(request);
  if (result.succeeded()) return 0;
  if (result.last_error != platform::kErrorCancelled) {
    platform::MessageBoxRequest box;
    box.text = "无法以管理员身份启动：" + std::to_string(result.last_error);
    box.caption = "Vantrell";
    box.style = platform::kMbOk | platform::kMbIconWarning;
    (void)io.dialogs.message_box(box);
  }
  return 1;
}

}  // namespace

bool is_process_elevated(platform::Processes& processes) {
  auto token = processes.token(processes.current_process_id());
  return token && token->elevated;
}

RunAsAdministratorSetting read_run_as_administrator_setting(platform::FileSystem& fs, std::string_view path) {
  auto bytes = fs.read_file(path);
  if (!bytes || !text::is_valid_utf8(*bytes)) return RunAsAdministratorSetting::NotSet;
  // The earlier edition's files may start with a byte order mark, which the
  // configuration writer keeps.
  auto value = parse_config_json(path, *bytes);
  if (!value || !value->is_object()) return RunAsAdministratorSetting::NotSet;
  const json::Value* setting = config_detail::first_value(*value->as_object(), "RunAsAdministrator");
  if (!setting) setting = config_detail::first_value(*value->as_object(), "runAsAdministrator");
  if (!setting || !setting->is_bool()) return RunAsAdministratorSetting::NotSet;
  return *setting->as_bool() ? RunAsAdministratorSetting::On : RunAsAdministratorSetting::Off;
}

std::optional<platform::ProgramOutput> run_schtasks(platform::Processes& processes,
                                                    const std::vector<std::string>& arguments) {
  platform::SpawnRequest request;
  request.program = "schtasks";
  request.arguments = arguments;
  request.no_window = true;
  auto output = processes.run(request);
  if (!output) return std::nullopt;
  output->standard_output = text::sanitize_utf8(output->standard_output);
  return *output;
}

std::optional<int> apply_run_as_administrator_at_startup(const ElevationIo& io,
                                                         std::span<const std::string> command_line,
                                                         std::string_view global_config_path) {
  if (io.is_headless && io.is_headless()) return std::nullopt;
  const RunAsAdministratorSetting setting = read_run_as_administrator_setting(io.fs, global_config_path);
  const bool elevated = is_process_elevated(io.processes);

  if (setting != RunAsAdministratorSetting::On) {
    const bool demoted_before = has_demote_attempted_flag(command_line);
    delete_task(io.processes);
    if (elevated && !demoted_before && io.relaunch_unelevated && io.relaunch_unelevated()) return 0;
    return std::nullopt;
  }

  auto exe = io.processes.own_executable_path();
  if (elevated) {
    // Keep the task's action on the current executable.
    if (!exe) return std::nullopt;
    delete_task(io.processes);
    (void)run_schtasks(io.processes, task_arguments({"/Create", "/TN"}, {"/TR", *exe, "/SC", "ONCE", "/ST", "00:00",
                                                                          "/RL", "HIGHEST", "/F"}));
    return std::nullopt;
  }

  if (!exe || exe->empty()) return std::nullopt;
  const bool background_start =
      command_line.size() > 1 && std::find(command_line.begin() + 1, command_line.end(), kBackgroundArgument) !=
                                     command_line.end();
  if (!background_start && start_through_task(io, *exe)) return 0;
  return start_through_prompt(io, *exe, command_line);
}

std::optional<ElevationRestartRequest> confirm_run_as_administrator_change(const ElevationIo& io, bool old_value,
                                                                           bool new_value, std::uint64_t owner) {
  const bool headless = io.is_headless && io.is_headless();
  if (old_value == new_value || headless) return std::nullopt;
  ElevationRestartRequest request;
  if (!new_value) {
    delete_task(io.processes);
    if (!dialogs_allowed(io.system)) return std::nullopt;
    request.without_elevation = is_process_elevated(io.processes);
  } else if (!dialogs_allowed(io.system)) {
    return std::nullopt;
  }
  platform::MessageBoxRequest box;
  box.owner = owner;
  box.text = "「以管理员身份运行」设置已更改。是否立即重启以使设置生效？";
  box.caption = "Halvorsten";
  box.style = platform::kMbYesNo | platform::kMbIconQuestion;
  if (io.dialogs.message_box(box) != platform::kIdYes) return std::nullopt;
  return request;
}

bool has_demote_attempted_flag(std::span<const std::string> command_line) {
  for (const std::string& argument : command_line) {
    if (text::equals_ascii_ci(argument, kDemoteAttemptedArgument)) return true;
  }
  return false;
}

std::string quote_command_line_argument(std::string_view argument) {
  if (argument.empty()) return "\"\"";
  if (argument.find_first_of(" \t\"") == std::string_view::npos) return std::string(argument);
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

}  // namespace vantrell
