#include "platform/host_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/base/text.h"
#include "platform/fs.h"
#include "platform/system_facts.h"

namespace vantrell::platform {
namespace {

std::string proc_path(std::uint32_t pid, const char* leaf) {
  return "/proc/" + std::to_string(pid) + "/" + leaf;
}

Win32Error gone_or(int error, std::string detail) {
  if (error == ENOENT || error == ESRCH) return Win32Error(kErrorInvalidParameter, std::move(detail));
  return Win32Error::from_errno(error, std::move(detail));
}

std::int64_t parse_int(std::string_view text) {
  std::int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::optional<std::string> read_small_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::optional<std::string> read_link(const std::string& path) {
  char buffer[PATH_MAX + 1];
  ssize_t n = ::readlink(path.c_str(), buffer, PATH_MAX);
  if (n < 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n));
}

// The fields of /proc/<pid>/stat after the command name, starting with the
// state (field 3).
std::optional<std::vector<std::string>> stat_fields(std::uint32_t pid) {
  auto content = read_small_file(proc_path(pid, "stat"));
  if (!content) return std::nullopt;
  auto close = content->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(content->substr(close + 1));
  std::vector<std::string> fields;
  std::string field;
  while (rest >> field) fields.push_back(field);
  return fields;
}

std::optional<std::int64_t> boot_time_seconds() {
  std::ifstream in("/proc/stat");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("btime ")) return parse_int(std::string_view(line).substr(6));
  }
  return std::nullopt;
}

std::string exe_name_of(const std::string& host_path) {
  auto slash = host_path.rfind('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

bool is_bare_program_name(std::string_view program) {
  return program.find_first_of("\\/:") == std::string_view::npos;
}

int pidfd_open(std::uint32_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0)); }

}  // namespace

std::uint64_t filetime_from_unix_nanos(std::int64_t unix_nanos) {
  constexpr std::int64_t kEpochDelta = 116444736000000000LL;
  std::int64_t value = unix_nanos / 100 + kEpochDelta;
  return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

std::string user_sid_of_uid(unsigned uid) { return "S-1-22-1-" + std::to_string(uid); }

struct HostProcesses::Started {
  pid_t pid = 0;
  int output_fd = -1;
};

HostProcesses::HostProcesses(std::shared_ptr<FileSystem> fs, std::shared_ptr<SystemFacts> system)
    : fs_(std::move(fs)), system_(std::move(system)) {}

HostProcesses::~HostProcesses() { reap_children(); }

std::uint32_t HostProcesses::current_process_id() { return static_cast<std::uint32_t>(::getpid()); }

Win32Result<std::string> HostProcesses::own_executable_path() {
  auto host = read_link("/proc/self/exe");
  if (!host) return std::unexpected(Win32Error::from_errno(errno, "/proc/self/exe"));
  auto windows = fs_->windows_path_of_host(*host);
  if (!windows) return win32_fail(kErrorPathNotFound, "no drive maps " + *host);
  return *windows;
}

Win32Result<std::string> HostProcesses::image_path(std::uint32_t pid) {
  if (pid == 0) return win32_fail(kErrorInvalidParameter);
  auto host = read_link(proc_path(pid, "exe"));
  if (!host) {
    int error = errno;
    struct stat st {};
    if (::stat(proc_path(pid, "").c_str(), &st) != 0) return std::unexpected(gone_or(errno, "no such process"));
    return std::unexpected(Win32Error::from_errno(error, "image of " + std::to_string(pid)));
  }
  if (host->ends_with(" (deleted)")) host->resize(host->size() - 10);
  auto windows = fs_->windows_path_of_host(*host);
  if (!windows) return win32_fail(kErrorPathNotFound, "no drive maps " + *host);
  return *windows;
}

Win32Result<std::uint64_t> HostProcesses::creation_time(std::uint32_t pid) {
  if (pid == 0) return win32_fail(kErrorInvalidParameter);
  auto fields = stat_fields(pid);
  if (!fields || fields->size() < 20) return win32_fail(kErrorInvalidParameter, "no such process");
  auto boot = boot_time_seconds();
  long ticks_per_second = ::sysconf(_SC_CLK_TCK);
  if (!boot || ticks_per_second <= 0) return win32_fail(kErrorGenFailure, "boot time unknown");
  std::int64_t start_ticks = parse_int((*fields)[19]);
  std::int64_t nanos = *boot * 1000000000LL + start_ticks * (1000000000LL / ticks_per_second);
  return filetime_from_unix_nanos(nanos);
}

Win32Result<ProcessToken> HostProcesses::token(std::uint32_t pid) {
  auto status = read_small_file(proc_path(pid, "status"));
  if (!status) return win32_fail(kErrorInvalidParameter, "no such process");
  std::istringstream lines(*status);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.starts_with("Uid:")) continue;
    std::istringstream fields(line.substr(4));
    unsigned real = 0;
    unsigned effective = 0;
    fields >> real >> effective;
    ProcessToken token;
    token.elevated = effective == 0;
    token.integrity_rid = effective == 0 ? kIntegrityHigh : kIntegrityMedium;
    token.user_sid = user_sid_of_uid(effective);
    return token;
  }
  return win32_fail(kErrorAccessDenied, "token unreadable");
}

Win32Result<std::vector<ProcessEntry>> HostProcesses::snapshot() {
  DIR* dir = ::opendir("/proc");
  if (dir == nullptr) return std::unexpected(Win32Error::from_errno(errno, "/proc"));
  std::vector<ProcessEntry> out;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    auto pid = static_cast<std::uint32_t>(parse_int(name));
    auto fields = stat_fields(pid);
    if (!fields || fields->size() < 2) continue;
    ProcessEntry row;
    row.pid = pid;
    row.parent_pid = static_cast<std::uint32_t>(parse_int((*fields)[1]));
    if (auto exe = read_link(proc_path(pid, "exe"))) {
      row.exe_name = exe_name_of(*exe);
    } else if (auto comm = read_small_file(proc_path(pid, "comm"))) {
      row.exe_name = std::string(text::trim(*comm));
    }
    out.push_back(std::move(row));
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
  return out;
}

void HostProcesses::reap_children() {
  std::lock_guard lock(children_mutex_);
  std::erase_if(children_, [](int pid) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

Win32Result<WaitOutcome> HostProcesses::wait(std::uint32_t pid, std::uint32_t timeout_ms) {
  if (pid == 0) return win32_fail(kErrorInvalidParameter);
  int fd = pidfd_open(pid);
  if (fd < 0) return std::unexpected(gone_or(errno, "no such process"));
  pollfd poll_fd{fd, POLLIN, 0};
  int timeout = timeout_ms == 0xFFFFFFFFu ? -1 : static_cast<int>(std::min<std::uint32_t>(timeout_ms, INT_MAX));
  int r;
  do {
    r = ::poll(&poll_fd, 1, timeout);
  } while (r < 0 && errno == EINTR);
  int error = errno;
  ::close(fd);
  if (r < 0) return std::unexpected(Win32Error::from_errno(error, "poll"));
  if (r == 0) return WaitOutcome::TimedOut;
  reap_children();
  return WaitOutcome::Exited;
}

Win32Result<HostProcesses::Started> HostProcesses::start(const SpawnRequest& request, bool capture_output) {
  reap_children();
  std::string program = request.program;
  const bool bare = is_bare_program_name(program);
  if (!bare) {
    auto host = fs_->host_path(program);
    if (!host) return std::unexpected(host.error());
    program = *host;
  }
  std::string directory;
  if (!request.working_directory.empty()) {
    auto host = fs_->host_path(request.working_directory);
    if (!host) return std::unexpected(host.error());
    struct stat st {};
    if (::stat(host->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return win32_fail(kErrorDirectory);
    directory = *host;
  }

  Environment environment = system_->environment();
  for (const auto& [name, value] : request.extra_environment) {
    if (auto set = environment.set(name, value); !set) return std::unexpected(set.error());
  }
  std::vector<std::string> env_entries = environment.entries();
  std::vector<char*> envp;
  for (auto& entry : env_entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> args;
  args.push_back(program);
  args.insert(args.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipe_fds[2] = {-1, -1};
  if (capture_output && ::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    return std::unexpected(Win32Error::from_errno(errno, "pipe"));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (capture_output) {
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());

  pid_t pid = 0;
  int rc = bare ? ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data())
                : ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (capture_output) ::close(pipe_fds[1]);
  if (rc != 0) {
    if (capture_output) ::close(pipe_fds[0]);
    return std::unexpected(Win32Error::from_errno(rc, "spawn " + program));
  }
  return Started{pid, capture_output ? pipe_fds[0] : -1};
}

Win32Result<SpawnedProcess> HostProcesses::spawn(const SpawnRequest& request) {
  auto started = start(request, false);
  if (!started) return std::unexpected(started.error());
  {
    std::lock_guard lock(children_mutex_);
    children_.push_back(started->pid);
  }
  SpawnedProcess out;
  out.pid = static_cast<std::uint32_t>(started->pid);
  out.creation_time = creation_time(out.pid).value_or(0);
  return out;
}

Win32Result<ProgramOutput> HostProcesses::run(const SpawnRequest& request) {
  auto started = start(request, true);
  if (!started) return std::unexpected(started.error());
  ProgramOutput out;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(started->output_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.standard_output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(started->output_fd);
  int status = 0;
  while (::waitpid(started->pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    out.exit_code = static_cast<std::uint32_t>(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    out.exit_code = 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  }
  return out;
}

Win32Status HostProcesses::open_for_terminate(std::uint32_t) { return win32_fail(kErrorAccessDenied); }

Win32Status HostProcesses::terminate(std::uint32_t, std::uint32_t) { return win32_fail(kErrorAccessDenied); }

}  // namespace vantrell::platform
