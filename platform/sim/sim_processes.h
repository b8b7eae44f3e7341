#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure_plan.h"
#include "platform/processes.h"

namespace vantrell::platform::sim {

enum class ProcessOp { OwnExecutable, ImagePath, CreationTime, Token, Snapshot, Wait, Spawn, Run, OpenTerminate, Terminate };

// A simulated process as a test describes it.
struct SimProcessSpec {
  std::string image_path;  // Windows path, "C:\Windows\explorer.exe"
  std::uint32_t parent_pid = 0;
  ProcessToken token;
  std::uint64_t creation_time = 0;  // 0: the next tick of the table's own clock
};

// The process table of the simulated desktop: the program itself, the
// programs a test adds (the Shell, the owners of windows), and what the
// program starts. Ids of simulated processes lie above every host pid. Ids the
// table does not know are asked of the host's processes when one is given
// (production: a restarted program waits for its real predecessor), else
// they do not exist. Starting a program is recorded; it really runs only when
// real spawning is on (a helper the program must really start).
class SimProcesses final : public Processes {
 public:
  struct Options {
    std::uint32_t own_pid = 4000;
    std::string own_image_path = "C:\\Program Files\\Vantrell\\vantrell.exe";
    ProcessToken own_token{false, kIntegrityMedium, "S-1-5-21-1000-1000-1000-1001"};
    std::uint64_t own_creation_time = 133500000000000000ULL;
    // The host's processes, for unknown ids and real spawning; may be null.
    std::shared_ptr<Processes> host;
    bool real_spawn = false;
  };

  struct Launch {
    bool waited = false;  // run() rather than spawn()
    SpawnRequest request;
    std::uint32_t pid = 0;
  };

  explicit SimProcesses(Options options);

  std::uint32_t current_process_id() override;
  Win32Result<std::string> own_executable_path() override;
  Win32Result<std::string> image_path(std::uint32_t pid) override;
  Win32Result<std::uint64_t> creation_time(std::uint32_t pid) override;
  Win32Result<ProcessToken> token(std::uint32_t pid) override;
  Win32Result<std::vector<ProcessEntry>> snapshot() override;
  Win32Result<WaitOutcome> wait(std::uint32_t pid, std::uint32_t timeout_ms) override;
  Win32Result<SpawnedProcess> spawn(const SpawnRequest& request) override;
  Win32Result<ProgramOutput> run(const SpawnRequest& request) override;
  // Simulated processes only: a host process is never ended from here
  // (ERROR_ACCESS_DENIED).
  Win32Status open_for_terminate(std::uint32_t pid) override;
  Win32Status terminate(std::uint32_t pid, std::uint32_t exit_code) override;

  // --- test hooks ---
  std::uint32_t add_process(SimProcessSpec spec);
  // The process ends; its id stays known (waits report it ended).
  void exit_process(std::uint32_t pid);
  // The id disappears: queries give ERROR_INVALID_PARAMETER.
  void remove_process(std::uint32_t pid);
  // A protected process: opening it gives ERROR_ACCESS_DENIED.
  void make_inaccessible(std::uint32_t pid);
  // The process ends while the program's next wait on it runs; without
  // this a wait on a live process reports a time-out at once.
  void exit_during_next_wait(std::uint32_t pid);
  void set_own_token(ProcessToken token);
  void set_own_image_path(std::string path);
  // What `run` of a program gives; `program` matches the request's program
  // or its file name (ASCII case ignored). Unscripted programs are not found.
  void set_program_result(std::string program, Win32Result<ProgramOutput> result);
  void set_real_spawn(bool on);
  FailurePlan<ProcessOp>& failures() { return failures_; }

  std::vector<Launch> launches() const;
  // (pid, exit code) of every process ended through `terminate`.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> terminations() const;
  // (pid, time-out) of every wait.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> waits() const;
  bool has_exited(std::uint32_t pid) const;

 private:
  struct Entry {
    SimProcessSpec spec;
    bool exited = false;
    bool inaccessible = false;
    bool exits_during_wait = false;
  };
  const Entry* find(std::uint32_t pid) const;
  std::uint32_t add_locked(SimProcessSpec spec);

  mutable std::mutex mutex_;
  Options options_;
  std::map<std::uint32_t, Entry> table_;
  std::uint32_t next_pid_ = 0x40000000u;
  std::uint64_t clock_;
  std::vector<std::pair<std::string, Win32Result<ProgramOutput>>> program_results_;
  std::vector<Launch> launches_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> waits_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> terminations_;
  FailurePlan<ProcessOp> failures_;
};

}  // namespace vantrell::platform::sim
