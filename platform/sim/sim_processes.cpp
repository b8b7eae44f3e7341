#include "platform/sim/sim_processes.h"

#include "core/base/text.h"

namespace vantrell::platform::sim {
namespace {

std::string file_name_of(std::string_view path) {
  auto slash = path.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

SimProcesses::SimProcesses(Options options) : options_(std::move(options)), clock_(options_.own_creation_time) {
  Entry own;
  own.spec.image_path = options_.own_image_path;
  own.spec.token = options_.own_token;
  own.spec.creation_time = options_.own_creation_time;
  table_[options_.own_pid] = own;
}

const SimProcesses::Entry* SimProcesses::find(std::uint32_t pid) const {
  auto it = table_.find(pid);
  return it == table_.end() ? nullptr : &it->second;
}

std::uint32_t SimProcesses::current_process_id() { return options_.own_pid; }

Win32Result<std::string> SimProcesses::own_executable_path() {
  if (auto code = failures_.take(ProcessOp::OwnExecutable)) return win32_fail(*code);
  std::lock_guard lock(mutex_);
  return table_.at(options_.own_pid).spec.image_path;
}

Win32Result<std::string> SimProcesses::image_path(std::uint32_t pid) {
  if (auto code = failures_.take(ProcessOp::ImagePath)) return win32_fail(*code);
  {
    std::lock_guard lock(mutex_);
    if (const Entry* entry = find(pid)) {
      if (entry->inaccessible) return win32_fail(kErrorAccessDenied);
      return entry->spec.image_path;
    }
  }
  if (options_.host) return options_.host->image_path(pid);
  return win32_fail(kErrorInvalidParameter);
}

Win32Result<std::uint64_t> SimProcesses::creation_time(std::uint32_t pid) {
  if (auto code = failures_.take(ProcessOp::CreationTime)) return win32_fail(*code);
  {
    std::lock_guard lock(mutex_);
    if (const Entry* entry = find(pid)) {
      if (entry->inaccessible) return win32_fail(kErrorAccessDenied);
      return entry->spec.creation_time;
    }
  }
  if (options_.host) return options_.host->creation_time(pid);
  return win32_fail(kErrorInvalidParameter);
}

Win32Result<ProcessToken> SimProcesses::token(std::uint32_t pid) {
  if (auto code = failures_.take(ProcessOp::Token)) return win32_fail(*code);
  {
    std::lock_guard lock(mutex_);
    if (const Entry* entry = find(pid)) {
      if (entry->inaccessible) return win32_fail(kErrorAccessDenied);
      return entry->spec.token;
    }
  }
  if (options_.host) return options_.host->token(pid);
  return win32_fail(kErrorInvalidParameter);
}

Win32Result<std::vector<ProcessEntry>> SimProcesses::snapshot() {
  if (auto code = failures_.take(ProcessOp::Snapshot)) return win32_fail(*code);
  std::vector<ProcessEntry> out;
  if (options_.host) {
    if (auto host = options_.host->snapshot()) {
      for (auto& row : *host) {
        std::lock_guard lock(mutex_);
        if (!table_.contains(row.pid)) out.push_back(std::move(row));
      }
    }
  }
  std::lock_guard lock(mutex_);
  for (const auto& [pid, entry] : table_) {
    if (entry.exited) continue;
    out.push_back({pid, entry.spec.parent_pid, file_name_of(entry.spec.image_path)});
  }
  return out;
}

Win32Result<WaitOutcome> SimProcesses::wait(std::uint32_t pid, std::uint32_t timeout_ms) {
  if (auto code = failures_.take(ProcessOp::Wait)) return win32_fail(*code);
  {
    std::lock_guard lock(mutex_);
    waits_.emplace_back(pid, timeout_ms);
    auto it = table_.find(pid);
    if (it != table_.end()) {
      Entry& entry = it->second;
      if (entry.inaccessible) return win32_fail(kErrorAccessDenied);
      if (entry.exits_during_wait) {
        entry.exited = true;
        entry.exits_during_wait = false;
      }
      return entry.exited ? WaitOutcome::Exited : WaitOutcome::TimedOut;
    }
  }
  if (options_.host) return options_.host->wait(pid, timeout_ms);
  return win32_fail(kErrorInvalidParameter);
}

std::uint32_t SimProcesses::add_locked(SimProcessSpec spec) {
  if (spec.creation_time == 0) spec.creation_time = ++clock_;
  std::uint32_t pid = next_pid_;
  next_pid_ += 4;
  table_[pid] = Entry{std::move(spec)};
  return pid;
}

Win32Result<SpawnedProcess> SimProcesses::spawn(const SpawnRequest& request) {
  if (auto code = failures_.take(ProcessOp::Spawn)) return win32_fail(*code);
  bool real = false;
  {
    std::lock_guard lock(mutex_);
    real = options_.real_spawn && options_.host;
  }
  if (real) {
    auto started = options_.host->spawn(request);
    if (!started) return started;
    std::lock_guard lock(mutex_);
    launches_.push_back({false, request, started->pid});
    return started;
  }
  std::lock_guard lock(mutex_);
  SimProcessSpec spec;
  spec.image_path = request.program;
  spec.parent_pid = options_.own_pid;
  spec.token = table_.at(options_.own_pid).spec.token;
  std::uint32_t pid = add_locked(std::move(spec));
  launches_.push_back({false, request, pid});
  return SpawnedProcess{pid, table_.at(pid).spec.creation_time};
}

Win32Result<ProgramOutput> SimProcesses::run(const SpawnRequest& request) {
  if (auto code = failures_.take(ProcessOp::Run)) return win32_fail(*code);
  std::unique_lock lock(mutex_);
  launches_.push_back({true, request, 0});
  if (options_.real_spawn && options_.host) {
    lock.unlock();
    return options_.host->run(request);
  }
  std::string name = file_name_of(request.program);
  for (const auto& [program, result] : program_results_) {
    if (text::equals_ascii_ci(program, request.program) || text::equals_ascii_ci(program, name)) return result;
  }
  return win32_fail(kErrorFileNotFound, "program not found: " + request.program);
}

std::uint32_t SimProcesses::add_process(SimProcessSpec spec) {
  std::lock_guard lock(mutex_);
  return add_locked(std::move(spec));
}

void SimProcesses::exit_process(std::uint32_t pid) {
  std::lock_guard lock(mutex_);
  if (auto it = table_.find(pid); it != table_.end()) it->second.exited = true;
}

Win32Status SimProcesses::open_for_terminate(std::uint32_t pid) {
  if (auto code = failures_.take(ProcessOp::OpenTerminate)) return win32_fail(*code);
  std::lock_guard lock(mutex_);
  const Entry* entry = find(pid);
  if (entry == nullptr) return win32_fail(options_.host ? kErrorAccessDenied : kErrorInvalidParameter);
  if (entry->inaccessible) return win32_fail(kErrorAccessDenied);
  if (entry->exited) return win32_fail(kErrorInvalidParameter);
  return {};
}

Win32Status SimProcesses::terminate(std::uint32_t pid, std::uint32_t exit_code) {
  if (auto opened = open_for_terminate(pid); !opened) return opened;
  if (auto code = failures_.take(ProcessOp::Terminate)) return win32_fail(*code);
  std::lock_guard lock(mutex_);
  auto it = table_.find(pid);
  if (it == table_.end()) return win32_fail(kErrorInvalidParameter);
  it->second.exited = true;
  terminations_.emplace_back(pid, exit_code);
  return {};
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> SimProcesses::terminations() const {
  std::lock_guard lock(mutex_);
  return terminations_;
}

void SimProcesses::remove_process(std::uint32_t pid) {
  std::lock_guard lock(mutex_);
  if (pid != options_.own_pid) table_.erase(pid);
}

void SimProcesses::make_inaccessible(std::uint32_t pid) {
  std::lock_guard lock(mutex_);
  if (auto it = table_.find(pid); it != table_.end()) it->second.inaccessible = true;
}

void SimProcesses::exit_during_next_wait(std::uint32_t pid) {
  std::lock_guard lock(mutex_);
  if (auto it = table_.find(pid); it != table_.end()) it->second.exits_during_wait = true;
}

void SimProcesses::set_own_token(ProcessToken token) {
  std::lock_guard lock(mutex_);
  table_.at(options_.own_pid).spec.token = std::move(token);
}

void SimProcesses::set_own_image_path(std::string path) {
  std::lock_guard lock(mutex_);
  table_.at(options_.own_pid).spec.image_path = std::move(path);
}

void SimProcesses::set_program_result(std::string program, Win32Result<ProgramOutput> result) {
  std::lock_guard lock(mutex_);
  for (auto& [name, stored] : program_results_) {
    if (text::equals_ascii_ci(name, program)) {
      stored = std::move(result);
      return;
    }
  }
  program_results_.emplace_back(std::move(program), std::move(result));
}

void SimProcesses::set_real_spawn(bool on) {
  std::lock_guard lock(mutex_);
  options_.real_spawn = on;
}

std::vector<SimProcesses::Launch> SimProcesses::launches() const {
  std::lock_guard lock(mutex_);
  return launches_;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> SimProcesses::waits() const {
  std::lock_guard lock(mutex_);
  return waits_;
}

bool SimProcesses::has_exited(std::uint32_t pid) const {
  std::lock_guard lock(mutex_);
  const Entry* entry = find(pid);
  return entry != nullptr && entry->exited;
}

}  // namespace vantrell::platform::sim
