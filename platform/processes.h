#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32_error.h"

namespace vantrell::platform {

// Integrity levels: the RID of a token's integrity SID.
inline constexpr std::uint32_t kIntegrityLow = 0x1000;
inline constexpr std::uint32_t kIntegrityMedium = 0x2000;
inline constexpr std::uint32_t kIntegrityMediumPlus = 0x2100;
inline constexpr std::uint32_t kIntegrityHigh = 0x3000;
inline constexpr std::uint32_t kIntegritySystem = 0x4000;

// What a process token tells: elevation, integrity level and user.
struct ProcessToken {
  bool elevated = false;
  // 0 stands for an integrity SID without sub-authority.
  std::uint32_t integrity_rid = kIntegrityMedium;
  std::string user_sid;
};

// One row of a process snapshot (Toolhelp).
struct ProcessEntry {
  std::uint32_t pid = 0;
  std::uint32_t parent_pid = 0;
  std::string exe_name;  // file name only, "explorer.exe"
};

struct SpawnRequest {
  // A Windows path, or a bare program name looked up on the search path.
  std::string program;
  // The arguments after the program, each passed as one argument.
  std::vector<std::string> arguments;
  // A Windows path; empty keeps the current directory.
  std::string working_directory;
  // Variables added to (or replacing) the program's own environment.
  std::vector<std::pair<std::string, std::string>> extra_environment;
  // CREATE_NO_WINDOW.
  bool no_window = true;
};

struct SpawnedProcess {
  std::uint32_t pid = 0;
  std::uint64_t creation_time = 0;  // FILETIME
};

// What `run` returns: the exit code and standard output (standard error is
// read and dropped).
struct ProgramOutput {
  std::uint32_t exit_code = 0;
  std::string standard_output;
};

enum class WaitOutcome { Exited, TimedOut };

// Processes: the own process, other processes by id, and starting programs.
// Failures are Win32 codes: a process that does not exist gives
// ERROR_INVALID_PARAMETER, a protected one ERROR_ACCESS_DENIED, a program that
// cannot be found ERROR_FILE_NOT_FOUND. Thread-safe.
class Processes {
 public:
  virtual ~Processes() = default;

  virtual std::uint32_t current_process_id() = 0;
  // GetModuleFileNameW for the program itself: a Windows path.
  virtual Win32Result<std::string> own_executable_path() = 0;
  // OpenProcess (query limited information) and QueryFullProcessImageNameW.
  virtual Win32Result<std::string> image_path(std::uint32_t pid) = 0;
  // GetProcessTimes: 100 ns units since 1601-01-01 UTC. With the pid, it
  // names one process even after the pid is reused.
  virtual Win32Result<std::uint64_t> creation_time(std::uint32_t pid) = 0;
  // OpenProcessToken and GetTokenInformation.
  virtual Win32Result<ProcessToken> token(std::uint32_t pid) = 0;
  // CreateToolhelp32Snapshot and Process32First/Next.
  virtual Win32Result<std::vector<ProcessEntry>> snapshot() = 0;
  // WaitForSingleObject on the process.
  virtual Win32Result<WaitOutcome> wait(std::uint32_t pid, std::uint32_t timeout_ms) = 0;
  // CreateProcessW; the child is not waited for.
  virtual Win32Result<SpawnedProcess> spawn(const SpawnRequest& request) = 0;
  // Starts a program with empty standard input, waits for it and returns its
  // exit code and standard output.
  virtual Win32Result<ProgramOutput> run(const SpawnRequest& request) = 0;
  // OpenProcess with PROCESS_TERMINATE: 0 when the process may be ended,
  // else why not.
  virtual Win32Status open_for_terminate(std::uint32_t pid) = 0;
  // OpenProcess (PROCESS_TERMINATE) and TerminateProcess with the exit code.
  virtual Win32Status terminate(std::uint32_t pid, std::uint32_t exit_code) = 0;
};

// FILETIME (100 ns since 1601-01-01 UTC) of a Unix time in nanoseconds.
std::uint64_t filetime_from_unix_nanos(std::int64_t unix_nanos);

}  // namespace vantrell::platform
