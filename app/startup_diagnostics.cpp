#include "app/startup_diagnostics.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "core/base/clock.h"
#include "core/json/json_writer.h"
#include "platform/crash_channel.h"
#include "platform/fs.h"

namespace vantrell::app {

namespace {

std::mutex slot_mutex;
std::shared_ptr<StartupDiagnostics> slot;

void write_stderr(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void complain(const DiagnosticsOpenIo& io, std::string_view error) {
  std::string line = fmt::format("Vantrell startup diagnostics could not be opened: {}\n", error);
  if (io.error_sink != nullptr) {
    *io.error_sink += line;
  } else {
    write_stderr(line);
  }
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool same_path(std::string_view a, std::string_view b) {
  // Component by component, exactly: separators may be either slash.
  auto split = [](std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
      if (i == s.size() || s[i] == '\\' || s[i] == '/') {
        if (i > start) parts.push_back(s.substr(start, i - start));
        start = i + 1;
      }
    }
    return parts;
  };
  return split(a) == split(b);
}

}  // namespace

std::optional<std::string> diagnostics_dir(const std::optional<std::string>& local_app_data) {
  if (!local_app_data || local_app_data->empty()) return std::nullopt;
  const std::string& base = *local_app_data;
  const bool drive_root = base.size() >= 3 && std::isalpha(static_cast<unsigned char>(base[0])) && base[1] == ':' &&
                          (base[2] == '\\' || base[2] == '/');
  const bool share = base.size() > 2 && (base[0] == '\\' || base[0] == '/') && (base[1] == '\\' || base[1] == '/');
  if (!drive_root && !share) return std::nullopt;
  std::string dir = base;
  if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
  dir += "VantrellKorv\\diagnostics";
  return dir;
}

std::string startup_file_name(std::int64_t unix_ms, std::uint32_t pid) {
  return fmt::format("startup-{}-{}.jsonl", std::max<std::int64_t>(unix_ms, 0), pid);
}

bool is_startup_file_name(std::string_view name) {
  constexpr std::string_view kPrefix = "startup-";
  constexpr std::string_view kSuffix = ".jsonl";
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  if (name.size() < kPrefix.size() + kSuffix.size()) return false;
  std::string_view middle = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  const std::size_t dash = middle.find('-');
  if (dash == std::string_view::npos) return false;
  return all_digits(middle.substr(0, dash)) && all_digits(middle.substr(dash + 1));
}

std::string format_time_utc(UtcDateTime time) {
  const std::int64_t days = floor_div(time.unix_seconds, kSecondsPerDay);
  const std::int64_t secs = time.unix_seconds - days * kSecondsPerDay;
  const CivilDate date = civil_from_days(days);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", date.year, date.month, date.day, secs / 3600,
                     (secs / 60) % 60, secs % 60, time.nanos / 1'000'000);
}

std::string format_record_line(UtcDateTime now, std::uint32_t pid, std::string_view event, std::string_view phase,
                               const json::Value& details) {
  json::Object record;
  record.push_back("schemaVersion", 1);
  record.push_back("timeUtc", format_time_utc(now));
  record.push_back("pid", pid);
  record.push_back("event", event);
  record.push_back("phase", phase);
  record.push_back("details", details);
  std::string line = json::json_to_vec(json::Value(std::move(record)));
  line += '\n';
  return line;
}

json::Value image_base_value() {
  const std::uintptr_t base = platform::program_image_base();
  if (base == 0) return nullptr;
  return fmt::format("0x{:x}", base);
}

StartupDiagnostics::StartupDiagnostics(platform::FileSystem& fs, Clock& clock, std::uint32_t pid, std::string path,
                                       std::unique_ptr<platform::File> file)
    : fs_(fs), clock_(clock), pid_(pid), path_(std::move(path)), file_(std::move(file)) {}

StartupDiagnostics::~StartupDiagnostics() = default;

std::uint64_t StartupDiagnostics::byte_count() const {
  std::lock_guard lock(file_mutex_);
  return bytes_;
}

void StartupDiagnostics::set_phase(const char* phase) {
  std::lock_guard lock(phase_mutex_);
  phase_ = phase;
}

const char* StartupDiagnostics::phase() const {
  std::lock_guard lock(phase_mutex_);
  return phase_;
}

std::string StartupDiagnostics::current_phase_for_failure() const {
  std::unique_lock lock(phase_mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return "diagnostics.lock_busy";
  return phase_;
}

Status StartupDiagnostics::append_record(std::string_view event, const json::Value& details, bool force) {
  const std::string phase = this->phase();
  const std::string line = format_record_line(clock_.now_utc(), pid_, event, phase, details);
  std::lock_guard lock(file_mutex_);
  if (!force && bytes_ >= kDiagnosticsCap) return {};
  if (auto written = file_->write(line); !written) return fail(Error::io(written.error().text()));
  bytes_ = bytes_ > UINT64_MAX - line.size() ? UINT64_MAX : bytes_ + line.size();
  return {};
}

bool StartupDiagnostics::write_failure_line(std::string_view line) {
  std::unique_lock lock(file_mutex_, std::try_to_lock);
  if (lock.owns_lock()) {
    if (!file_->write(line)) return false;
    bytes_ = bytes_ > UINT64_MAX - line.size() ? UINT64_MAX : bytes_ + line.size();
    return true;
  }
  platform::OpenRequest request;
  request.path = path_;
  request.access = platform::kFileAppendData;
  request.share = platform::kFileShareAll;
  request.disposition = platform::Disposition::OpenExisting;
  auto other = fs_.open(request);
  if (!other) return false;
  return (*other)->write(line).has_value();
}

void prune_startup_files(platform::FileSystem& fs, const std::string& folder, const std::string& own_path) {
  auto entries = fs.list_directory(folder);
  if (!entries) return;
  std::vector<std::string> names;
  for (const auto& entry : *entries) {
    if (entry.info.is_directory() || entry.info.is_name_surrogate()) continue;
    if (!is_startup_file_name(entry.name)) continue;
    names.push_back(entry.name);
  }
  // Byte order, shorter first on a common prefix.
  std::sort(names.begin(), names.end());
  if (names.size() <= kDiagnosticsFilesKept) return;
  const std::size_t excess = names.size() - kDiagnosticsFilesKept;
  for (std::size_t i = 0; i < excess; ++i) {
    const std::string path = folder + "\\" + names[i];
    if (same_path(path, own_path)) continue;
    (void)fs.delete_file(path);
  }
}

void open_startup_diagnostics(const DiagnosticsOpenIo& io) {
  const auto folder = diagnostics_dir(io.local_app_data);
  if (!folder) return;
  if (auto made = io.fs.create_directory_all(*folder); !made) {
    complain(io, made.error().text());
    return;
  }
  const std::string path = *folder + "\\" + startup_file_name(io.clock.now_unix_ms(), io.pid);
  platform::OpenRequest request;
  request.path = path;
  request.access = platform::kFileAppendData;
  request.share = platform::kFileShareAll;
  request.disposition = platform::Disposition::CreateNew;
  auto file = io.fs.open(request);
  if (!file) {
    complain(io, file.error().text());
    return;
  }
  auto writer = std::make_shared<StartupDiagnostics>(io.fs, io.clock, io.pid, path, std::move(*file));
  json::Object details;
  details.push_back("version", "0.32.6");
  details.push_back("renderer", "drav");
#ifdef NDEBUG
  details.push_back("profile", "release");
#else
  details.push_back("profile", "debug");
#endif
  details.push_back("architecture", "x86_64");
  details.push_back("os", "windows");
  details.push_back("imageBase", image_base_value());
  details.push_back("nativeAcceptance", false);
  if (auto written = writer->append_record("process_start", json::Value(std::move(details)), true); !written) {
    complain(io, written.error().message);
    return;
  }
  prune_startup_files(io.fs, *folder, path);
  std::lock_guard lock(slot_mutex);
  if (!slot) slot = std::move(writer);
}

std::shared_ptr<StartupDiagnostics> diagnostics_writer() {
  std::lock_guard lock(slot_mutex);
  return slot;
}

void set_diagnostics_writer_for_test(std::shared_ptr<StartupDiagnostics> writer) {
  std::lock_guard lock(slot_mutex);
  slot = std::move(writer);
}

void record_startup_phase(const char* phase) {
  auto writer = diagnostics_writer();
  if (!writer) return;
  writer->set_phase(phase);
  (void)writer->append_record("phase", nullptr, false);
}

void record_run_completed() {
  auto writer = diagnostics_writer();
  if (!writer) return;
  json::Object details;
  details.push_back("exitCode", 0);
  (void)writer->append_record("run_completed", json::Value(std::move(details)), true);
}

}  // namespace vantrell::app
