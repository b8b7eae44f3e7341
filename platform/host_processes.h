#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/processes.h"

namespace vantrell::platform {

class FileSystem;
class SystemFacts;

// The processes of the host: pids are the host's, image paths are spelled as
// Windows paths through the file system's drive map, programs are started
// with posix_spawn (never through a command interpreter) in the program's own
// environment. The host has no elevation: a process of uid 0 reports an
// elevated, high-integrity token, every other one a medium one; the user SID
// stands for the uid.
class HostProcesses final : public Processes {
 public:
  HostProcesses(std::shared_ptr<FileSystem> fs, std::shared_ptr<SystemFacts> system);
  ~HostProcesses() override;

  std::uint32_t current_process_id() override;
  Win32Result<std::string> own_executable_path() override;
  Win32Result<std::string> image_path(std::uint32_t pid) override;
  Win32Result<std::uint64_t> creation_time(std::uint32_t pid) override;
  Win32Result<ProcessToken> token(std::uint32_t pid) override;
  Win32Result<std::vector<ProcessEntry>> snapshot() override;
  Win32Result<WaitOutcome> wait(std::uint32_t pid, std::uint32_t timeout_ms) override;
  Win32Result<SpawnedProcess> spawn(const SpawnRequest& request) override;
  Win32Result<ProgramOutput> run(const SpawnRequest& request) override;
  // Host processes are never ended through the simulated desktop's window
  // menus: both refuse with ERROR_ACCESS_DENIED.
  Win32Status open_for_terminate(std::uint32_t pid) override;
  Win32Status terminate(std::uint32_t pid, std::uint32_t exit_code) override;

 private:
  struct Started;
  Win32Result<Started> start(const SpawnRequest& request, bool capture_output);
  void reap_children();

  std::shared_ptr<FileSystem> fs_;
  std::shared_ptr<SystemFacts> system_;
  std::mutex children_mutex_;
  std::vector<int> children_;  // started and not yet reaped
};

// The user SID that stands for a host uid.
std::string user_sid_of_uid(unsigned uid);

}  // namespace vantrell::platform
