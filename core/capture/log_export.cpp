#include "core/capture/log_export.h"

#include <date/date.h>
#include <fmt/format.h>

#include "core/base/local_time.h"
#include "core/base/log.h"
#include "core/base/text.h"
#include "platform/temp_file.h"

namespace vantrell {
namespace {

constexpr std::string_view kLogNamePrefix = "vantrell-lisker";

// "2026-05-01 10:30:00 +08:00" in the machine's time zone (UTC when it is
// unknown).
std::string local_export_time(UtcDateTime now) {
  const auto instant = date::sys_seconds{std::chrono::seconds{now.unix_seconds}};
  const std::chrono::seconds offset = local_utc_offset_at(now);
  const auto local = date::local_seconds{instant.time_since_epoch() + offset};
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(offset).count();
  const char sign = minutes < 0 ? '-' : '+';
  const auto magnitude = minutes < 0 ? -minutes : minutes;
  return date::format("%Y-%m-%d %H:%M:%S", local) + fmt::format(" {}{:02}:{:02}", sign, magnitude / 60, magnitude % 60);
}

bool is_log_file_name(std::string_view name) {
  if (!text::is_valid_utf8(name)) return false;
  const std::string lower = text::ascii_lower(name);
  return lower.starts_with(kLogNamePrefix) && lower.ends_with(".log");
}

}  // namespace

std::string native_log_file_path(std::string_view folder) { return join_windows_path(folder, log::kLogFileName); }

std::optional<std::string> find_newest_log_file(platform::FileSystem& fs, std::string_view folder) {
  auto entries = fs.list_directory(folder);
  if (!entries) return std::nullopt;
  std::optional<std::string> newest;
  std::uint64_t newest_time = 0;
  for (const platform::DirectoryEntry& entry : *entries) {
    if (!is_log_file_name(entry.name)) continue;
    std::string path = join_windows_path(folder, entry.name);
    auto info = fs.info(path, true);
    if (!info || info->is_directory()) continue;
    if (!newest || entry.info.last_write_time > newest_time) {
      newest = std::move(path);
      newest_time = entry.info.last_write_time;
    }
  }
  return newest;
}

std::expected<LogExport, std::string> export_log_file(platform::FileSystem& fs, const Clock& clock,
                                                      std::string_view folder) {
  const std::optional<std::string> newest = find_newest_log_file(fs, folder);
  if (!newest) return std::unexpected("未找到日志文件。目录：" + std::string(folder));
  const std::string header =
      "// Log file: " + *newest + "\r\n// Exported: " + local_export_time(clock.now_utc()) + "\r\n\r\n";

  // The logger keeps the file open and appending: share everything.
  auto file = fs.open({.path = *newest,
                       .access = platform::kGenericRead,
                       .share = platform::kFileShareRead | platform::kFileShareWrite | platform::kFileShareDelete});
  if (!file) return std::unexpected(file.error().text());
  auto size = (*file)->seek(0, platform::SeekOrigin::End);
  if (!size) return std::unexpected(size.error().text());
  const bool truncated = *size > kLogExportMaxBytes;
  auto start = (*file)->seek(truncated ? static_cast<std::int64_t>(*size - kLogExportMaxBytes) : 0,
                             platform::SeekOrigin::Begin);
  if (!start) return std::unexpected(start.error().text());
  auto body = (*file)->read_to_end();
  if (!body) return std::unexpected(body.error().text());
  std::string content = std::move(*body);
  if (!truncated && content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);

  LogExport exported;
  exported.path = *newest;
  exported.truncated = truncated;
  exported.text = header;
  if (truncated) exported.text += fmt::format("// [Truncated: last ~512KB of {}KB]\r\n\r\n", *size / 1024);
  exported.text += text::sanitize_utf8(content);
  return exported;
}

}  // namespace vantrell
