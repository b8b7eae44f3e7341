#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/date_time.h"
#include "core/base/error.h"
#include "core/json/json_value.h"

namespace vantrell {
class Clock;
}
namespace vantrell::platform {
class FileSystem;
class File;
}  // namespace vantrell::platform

// The start-up diagnostics file: one JSON line per event of an interactive
// start, in a per-user folder, written before the data root or any window
// exists, so that a start that dies early still says how far it got.
namespace vantrell::app {

// Ordinary lines stop being written past this size; forced lines go on.
inline constexpr std::uint64_t kDiagnosticsCap = 2'097'152;
// How many start-up files are kept in the folder.
inline constexpr std::size_t kDiagnosticsFilesKept = 20;

// `diagnostics` inside `VantrellKorv` inside LOCALAPPDATA; nothing when the
// value is missing or not an absolute Windows path.
std::optional<std::string> diagnostics_dir(const std::optional<std::string>& local_app_data);

// "startup-<unix ms>-<pid>.jsonl".
std::string startup_file_name(std::int64_t unix_ms, std::uint32_t pid);
// "startup-", digits, "-", digits, ".jsonl" and nothing else.
bool is_startup_file_name(std::string_view name);

// "2024-05-01T08:09:10.123Z".
std::string format_time_utc(UtcDateTime time);

// One record line with its line feed: schemaVersion, timeUtc, pid, event,
// phase, details, compact.
std::string format_record_line(UtcDateTime now, std::uint32_t pid, std::string_view event, std::string_view phase,
                               const json::Value& details);

// "0x" and the program's load address in lower-case hexadecimal.
json::Value image_base_value();

// The writer of this start's file. Any thread may append; whole lines are
// written under the file lock and never interleave.
class StartupDiagnostics {
 public:
  StartupDiagnostics(platform::FileSystem& fs, Clock& clock, std::uint32_t pid, std::string path,
                     std::unique_ptr<platform::File> file);
  ~StartupDiagnostics();

  const std::string& path() const { return path_; }
  std::uint64_t byte_count() const;

  // Sets the phase (static text) without writing.
  void set_phase(const char* phase);
  const char* phase() const;
  // The phase, or "diagnostics.lock_busy" when its lock is not free at once.
  std::string current_phase_for_failure() const;

  // Forms the line with the current phase and appends it: always when
  // `force`, else only while the byte count is below the cap.
  Status append_record(std::string_view event, const json::Value& details, bool force);

  // For the failure path: writes a formed line without waiting for any lock
  // (through the shared handle when its lock is free, else through a new
  // handle on the file) and without the cap. True when every byte went out.
  bool write_failure_line(std::string_view line);

  // Tests: holds the file lock as a failing writer would.
  std::unique_lock<std::mutex> hold_file_lock_for_test() { return std::unique_lock(file_mutex_); }

  platform::FileSystem& fs() { return fs_; }
  Clock& clock() { return clock_; }
  std::uint32_t pid() const { return pid_; }

 private:
  platform::FileSystem& fs_;
  Clock& clock_;
  std::uint32_t pid_;
  std::string path_;
  mutable std::mutex file_mutex_;
  std::unique_ptr<platform::File> file_;
  std::uint64_t bytes_ = 0;
  mutable std::mutex phase_mutex_;
  const char* phase_ = "main.enter";
};

struct DiagnosticsOpenIo {
  platform::FileSystem& fs;
  Clock& clock;
  std::uint32_t pid = 0;
  std::optional<std::string> local_app_data;
  // Where the one-line complaint goes (standard error in the program).
  std::string* error_sink = nullptr;
};

// Creates this start's file, writes "process_start", prunes old files and
// fills the process-wide slot. Failures are reported on standard error (or
// `error_sink`) and leave the slot empty; an unusable LOCALAPPDATA is
// silent.
void open_startup_diagnostics(const DiagnosticsOpenIo& io);

// The process-wide writer, or null.
std::shared_ptr<StartupDiagnostics> diagnostics_writer();
// Tests: replaces the slot (the program fills it once).
void set_diagnostics_writer_for_test(std::shared_ptr<StartupDiagnostics> writer);

// Deletes the oldest start-up files beyond the newest 20 (never `own_path`).
void prune_startup_files(platform::FileSystem& fs, const std::string& folder, const std::string& own_path);

// No-ops without a writer.
void record_startup_phase(const char* phase);
void record_run_completed();

}  // namespace vantrell::app
